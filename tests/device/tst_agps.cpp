#include "device/agpsFetch.h"
#include "device/agpsPackets.h"
#include "linkTest.h"
#include "tests/columns.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <atomic>
#include <numeric>
#include <thread>

using namespace std::chrono_literals;

namespace {

/// Gives every request the same bytes and hangs up; with none to give, it keeps silent.
struct CannedServer : QTcpServer {
  explicit CannedServer(const QByteArray& bytes) : answer(bytes) {
    connect(this, &QTcpServer::newConnection, this, [this] {
      QTcpSocket* socket = nextPendingConnection();
      connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
        request = socket->readAll();
        if (!answer.isEmpty()) {
          socket->write(answer);
          socket->disconnectFromHost();
        }
      });
    });
    listen(QHostAddress::LocalHost);
  }
  QString host() const { return QString("http://127.0.0.1:%1").arg(serverPort()); }

  QByteArray answer;
  QByteArray request;
};

QByteArray httpAnswer(const QByteArray& status, const QByteArray& body, qsizetype promised = -1) {
  return "HTTP/1.1 " + status +
         "\r\nContent-Length: " + QByteArray::number(promised < 0 ? body.size() : promised) +
         "\r\n\r\n" + body;
}

const QByteArray file = QByteArray("assistance ").repeated(7000).first(70'000);

}  // namespace

class tst_agps : public LinkTest {
  Q_OBJECT

 private Q_SLOTS:
  void init() { startAnew(); }

  void packetsHoldTheFile() {
    const QStringList packets = agps::packets(file);
    QByteArray held;
    for (const QString& packet : packets) {
      // Data and checksum stand at the end; what is before them differs in length.
      const QByteArray bytes = QByteArray::fromHex(packet.right(514).toLatin1());
      QCOMPARE(std::accumulate(bytes.begin(), bytes.end(), 0) & 0xFF, 0xFF);
      held += bytes.first(256);
      QCOMPARE(packet, packet.toLower());
    }
    QCOMPARE(held, file + QByteArray(274 * 256 - 70000, '\0'));
    QCOMPARE(agps::packets(file.first(256)).size(), 1);
    QVERIFY(agps::packets({}).isEmpty());

    QStringList heads;
    for (const int number : {0, 16, 255, 256, 273}) {
      heads << packets[number].chopped(514);
    }
    QCOMPARE(heads.join(' '), "4750530000 47505300010 475053000ff 4750530 47505311");
  }

  void fetching_data() {
    const auto row = columns<QByteArray, QByteArray>("answer", "body");
    row("good", httpAnswer("200 OK", file), file);
    row("the status does not count", httpAnswer("404 Not Found", "gone"), "gone");
    row("cut", httpAnswer("200 OK", "half", 8), "");
    row("too large", httpAnswer("200 OK", QByteArray(17 << 20, 'x')), "");
    row("silent", "", "");
  }
  /// On a thread without an event loop.
  void fetching() {
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, body);
    CannedServer server(answer);
    const QUrl url(server.host() + "/x");
    QByteArray came;
    std::atomic<bool> done = false;
    std::thread caller([&, limit = answer.isEmpty() ? 200ms : 20s] {
      came = agps::fetch(url, limit);
      done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done, 30000);
    caller.join();
    QVERIFY(came == body);
    QVERIFY(server.request.startsWith("GET /x HTTP/1.1\r\n"));
  }

  void servers_data() {
    const auto row = columns<QString>("url");
    row("alp.example:81", "https://alp.example:81/current_14d.alp");
    row("http://user:word@alp.example/x", "http://alp.example/current_14d.alp");
    row("file:///etc", "");
    row("", "");
  }
  void servers() {
    qputenv("TRAKKO_AGPS_HOST", QTest::currentDataTag());
    QTEST(agps::assistanceUrl().toString(), "url");
  }

  void announcesWhatCame() {
    CannedServer server(httpAnswer("200 OK", file));
    qputenv("TRAKKO_AGPS_HOST", server.host().toLatin1());
    const auto usb = usbOperating::create(environment(0.6));

    usb->downLoad();
    QVERIFY(server.request.startsWith("GET /current_14d.alp HTTP/1.1\r\n"));
    QCOMPARE(messages_->take(), QStringList{notRecognised});

    const auto watch = plug({});
    qunsetenv("TRAKKO_AGPS_HOST");
    usb->downLoad();  // no server is known: nothing is done or said
    QCOMPARE(usb->alpBuffStr, agps::packets(file));
    // A link leaves a closed port behind, so the announcement after it goes nowhere.
    usb->sendAgpsData();
    QCOMPARE(messages_->take(), QStringList{noData});
    QCOMPARE(watch->commands(), QStringList{"link"});
  }
};

QTEST_GUILESS_MAIN(tst_agps)
#include "tst_agps.moc"
