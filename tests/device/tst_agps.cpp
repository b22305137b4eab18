#include "device/agpsFetch.h"
#include "device/agpsPackets.h"
#include "device/usbOperating.h"
#include "fakeRegistry.h"
#include "tools/watchsim/emulatedWatch.h"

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

class tst_agps : public QObject {
  Q_OBJECT

 private Q_SLOTS:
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

    const QList<std::pair<int, QString>> heads{{0, "4750530000"},
                                               {16, "47505300010"},
                                               {255, "475053000ff"},
                                               {256, "4750530"},
                                               {273, "47505311"}};
    for (const auto& [number, head] : heads) {
      QCOMPARE(packets[number].chopped(514), head);
    }
  }

  /// On a thread without an event loop.
  void fetching() {
    const QList<std::pair<QByteArray, QByteArray>> rows{
        {httpAnswer("200 OK", file), file},
        {httpAnswer("404 Not Found", "gone"), "gone"},  // the status does not count
        {httpAnswer("200 OK", "half", 8), ""},
        {httpAnswer("200 OK", QByteArray(17 << 20, 'x')), ""},
        {"", ""}};
    for (const auto& [answer, body] : rows) {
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
      QVERIFY2(came == body, answer.left(20));
      QVERIFY(server.request.startsWith("GET /x HTTP/1.1\r\n"));
    }
  }

  void servers_data() {
    QTest::addColumn<QString>("url");
    QTest::newRow("alp.example:81") << "https://alp.example:81/current_14d.alp";
    QTest::newRow("http://user:word@alp.example/x") << "http://alp.example/current_14d.alp";
    QTest::newRow("file:///etc") << "";
    QTest::newRow("") << "";
  }
  void servers() {
    qputenv("TRAKKO_AGPS_HOST", QTest::currentDataTag());
    QTEST(agps::assistanceUrl().toString(), "url");
  }

  void announcesWhatCame() {
    CannedServer server(httpAnswer("200 OK", file));
    qputenv("TRAKKO_AGPS_HOST", server.host().toLatin1());
    EmulatedWatch watch({});
    QVERIFY(watch.start().isNull());
    const auto messages = std::make_shared<RecordedMessages>();
    const auto registry = std::make_shared<FakeRegistry>();
    const auto usb = usbOperating::create({registry, messages, 0.6, {}});

    usb->downLoad();
    QVERIFY(server.request.startsWith("GET /current_14d.alp HTTP/1.1\r\n"));
    QCOMPARE(messages->take(), QStringList{notRecognised});

    registry->plugWatch(watch.path());
    qunsetenv("TRAKKO_AGPS_HOST");
    usb->downLoad();  // no server is known: nothing is done or said
    QCOMPARE(usb->alpBuffStr, agps::packets(file));
    // A link leaves a closed port behind, so the announcement after it goes nowhere.
    usb->sendAgpsData();
    QCOMPARE(messages->take(), QStringList{noData});
    QCOMPARE(watch.commands(), QStringList{"link"});
  }
};

QTEST_GUILESS_MAIN(tst_agps)
#include "tst_agps.moc"
