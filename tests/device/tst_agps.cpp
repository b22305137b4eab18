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
#include <tuple>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

/// Gives every request the same bytes and hangs up; with none to give, it keeps silent.
class CannedServer {
 public:
  CannedServer() {
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      QTcpSocket* socket = server_.nextPendingConnection();
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
        request += socket->readAll();
        if (request.endsWith("\r\n\r\n") && !answer.isEmpty()) {
          socket->write(answer);
          socket->disconnectFromHost();
        }
      });
    });
    server_.listen(QHostAddress::LocalHost);
  }

  QUrl url() const { return QUrl(u"http://127.0.0.1:%1/x"_s.arg(server_.serverPort())); }
  QByteArray host() const { return "http://127.0.0.1:" + QByteArray::number(server_.serverPort()); }

  QByteArray answer;
  QByteArray request;

 private:
  QTcpServer server_;
};

QByteArray httpAnswer(const QByteArray& status, const QByteArray& body, qsizetype promised = -1) {
  return "HTTP/1.1 " + status +
         "\r\nContent-Length: " + QByteArray::number(promised < 0 ? body.size() : promised) +
         "\r\n\r\n" + body;
}

QByteArray fileOf(qsizetype size) {
  QByteArray file(size, '\0');
  for (qsizetype i = 0; i < size; ++i) {
    file[i] = static_cast<char>((i * 7 + i / 256) % 251 + 1);
  }
  return file;
}

}  // namespace

class tst_agps : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void packetsHoldTheServedFile() {
    const QList<std::pair<int, int>> rows{{0, 0}, {1, 1}, {256, 1}, {257, 2}, {70000, 274}};
    for (const auto& [size, count] : rows) {
      const QByteArray file = fileOf(size);
      CannedServer server;
      server.answer = httpAnswer("200 OK", file);
      QCOMPARE(agps::fetch(server.url(), 20s), file);
      const QStringList packets = agps::packets(file);
      QCOMPARE(packets.size(), count);
      QByteArray held;
      for (const QString& packet : packets) {
        // Data and checksum stand at the end; what is before them differs in length.
        const QByteArray bytes = QByteArray::fromHex(packet.right(514).toLatin1());
        QCOMPARE(bytes.size(), 257);
        QCOMPARE(std::accumulate(bytes.begin(), bytes.end(), 0) & 0xFF, 0xFF);
        held += bytes.first(256);
      }
      QCOMPARE(held, file + QByteArray(held.size() - file.size(), '\0'));
      QCOMPARE(packets.join(QString()), packets.join(QString()).toLower());
    }
  }

  void packetNumbers() {
    const QList<std::tuple<int, QString, int>> rows{
        {0, u"4750530000"_s, 262},    {15, u"475053000f"_s, 262}, {16, u"47505300010"_s, 262},
        {255, u"475053000ff"_s, 262}, {256, u"4750530"_s, 260},   {273, u"47505311"_s, 261}};
    const QStringList packets = agps::packets(fileOf(70000));
    for (const auto& [number, head, size] : rows) {
      const QString& packet = packets[number];
      QCOMPARE(packet.left(packet.size() - 514), head);
      const QByteArray bytes = agps::packetBytes(packet);
      QCOMPARE(bytes.size(), size);
      QVERIFY(packet.startsWith(QString::fromLatin1(bytes.toHex())));
    }
  }

  void checksums() {
    const QList<std::pair<QString, QString>> rows{{u""_s, u"ff"_s},
                                                  {u"F0"_s, u"0f"_s},
                                                  {u" ff 0 2 "_s, u"fe"_s},
                                                  {u"101"_s, u"ef"_s},
                                                  {u"1zz1"_s, u"fe"_s}};
    for (const auto& [hex, sum] : rows) {
      QCOMPARE(usbOperating::getCheckSum(hex), sum);
    }
  }

  void fetching_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("error") << httpAnswer("500 Error", "") << QByteArray();
    QTest::newRow("error with a body") << httpAnswer("404 Not Found", "gone") << QByteArray("gone");
    QTest::newRow("cut short") << httpAnswer("200 OK", "half", 8) << QByteArray();
    QTest::newRow("larger than any file")
        << httpAnswer("200 OK", QByteArray(17 << 20, 'x')) << QByteArray();
    QTest::newRow("no HTTP") << QByteArray("GPS\r\n\r\n") << QByteArray();
    QTest::newRow("silence") << QByteArray() << QByteArray();
  }
  void fetching() {
    QFETCH(QByteArray, answer);
    CannedServer server;
    server.answer = answer;
    const auto limit = answer.isEmpty() ? 200ms : 20s;
    QTEST(agps::fetch(server.url(), limit), "body");
    QVERIFY(server.request.startsWith("GET /x HTTP/1.1\r\n"));
  }

  void fetchesOnAnyThread() {
    CannedServer server;
    server.answer = httpAnswer("200 OK", "data");
    QByteArray body;
    std::atomic<bool> done = false;
    std::thread caller([&] {
      body = agps::fetch(server.url(), 20s);
      done = true;
    });
    QTRY_VERIFY(done);
    caller.join();
    QCOMPARE(body, QByteArray("data"));
  }

  void servers() {
    const QList<std::pair<QByteArray, QString>> rows{
        {"alp.example:81", u"https://alp.example:81/current_14d.alp"_s},
        {"http://user:word@alp.example/x", u"http://alp.example/current_14d.alp"_s},
        {"file:///etc", QString()},
        {"", QString()}};
    for (const auto& [host, url] : rows) {
      qputenv("TRAKKO_AGPS_HOST", host);
      QCOMPARE(agps::assistanceUrl().toString(), url);
    }
  }

  void announcesWhatCame() {
    CannedServer server;
    server.answer = httpAnswer("200 OK", fileOf(257));
    qputenv("TRAKKO_AGPS_HOST", server.host());
    EmulatedWatch watch({});
    QVERIFY(watch.start().isNull());
    const auto dialogs = std::make_shared<RecordedDialogs>();
    const auto registry = std::make_shared<FakeRegistry>();
    const auto usb = usbOperating::create({registry, dialogs, 0.6, {}});

    usb->downLoad();
    QVERIFY(server.request.startsWith("GET /current_14d.alp HTTP/1.1\r\n"));
    QVERIFY(!server.request.contains("Authorization"));
    QCOMPARE(usb->agpsData, fileOf(257));
    QCOMPARE(dialogs->take(),
             QStringList(u"時計を認識出来ません、再度USB接続を確認して下さい。"_s));

    // With a port, the command arrives; nothing counts as its answer.
    registry->plugWatch(watch.path());
    usb->findDevice(60000);
    server.request.clear();
    usb->downLoad();
    QCOMPARE(watch.commands(), QStringList(u"agps"_s));
    QCOMPARE(usb->alpBuffStr, agps::packets(fileOf(257)));
    QCOMPARE(dialogs->take(),
             QStringList(u"データが見当たりません、USBの接続を確認して下さい。"_s));

    // Nothing came: nothing is done or said.
    server.answer = httpAnswer("200 OK", "");
    server.request.clear();
    usb->downLoad();
    qunsetenv("TRAKKO_AGPS_HOST");
    usb->downLoad();
    QCOMPARE(usb->agpsData, fileOf(257));
    QCOMPARE(dialogs->take(), QStringList());
    usb->closeMyDevice();

    // A link leaves a closed port behind, so the announcement after it goes nowhere.
    usb->sendAgpsData();
    QCOMPARE(dialogs->take(),
             QStringList(u"データが見当たりません、USBの接続を確認して下さい。"_s));
    QCOMPARE(watch.commands(), QStringList({u"agps"_s, u"link"_s}));
  }
};

QTEST_GUILESS_MAIN(tst_agps)
#include "tst_agps.moc"
