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

    const QList<std::tuple<int, QString, int>> rows{
        {0, "4750530000", 262},    {15, "475053000f", 262}, {16, "47505300010", 262},
        {255, "475053000ff", 262}, {256, "4750530", 260},   {273, "47505311", 261}};
    for (const auto& [number, head, size] : rows) {
      const QString& packet = packets[number];
      QCOMPARE(packet.chopped(514), head);
      QCOMPARE(agps::packetBytes(packet).size(), size);
      QVERIFY(packet.startsWith(agps::packetBytes(packet).toHex()));
    }
  }

  void checksums() {
    const QList<std::pair<QString, QString>> rows{
        {"", "ff"}, {"F0", "0f"}, {" ff 0 2 ", "fe"}, {"101", "ef"}, {"1zz1", "fe"}};
    for (const auto& [hex, sum] : rows) {
      QCOMPARE(usbOperating::getCheckSum(hex), sum);
    }
  }

  /// On a thread without an event loop.
  void fetching() {
    const QList<std::pair<QByteArray, QByteArray>> rows{
        {httpAnswer("200 OK", file), file},
        {httpAnswer("404 Not Found", "gone"), "gone"},  // the status does not count
        {httpAnswer("500 Error", ""), ""},
        {httpAnswer("200 OK", "half", 8), ""},
        {httpAnswer("200 OK", QByteArray(17 << 20, 'x')), ""},
        {"GPS\r\n\r\n", ""},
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

  void servers() {
    const QList<std::pair<QByteArray, QString>> rows{
        {"alp.example:81", "https://alp.example:81/current_14d.alp"},
        {"http://user:word@alp.example/x", "http://alp.example/current_14d.alp"},
        {"file:///etc", ""},
        {"", ""}};
    for (const auto& [host, url] : rows) {
      qputenv("TRAKKO_AGPS_HOST", host);
      QCOMPARE(agps::assistanceUrl().toString(), url);
    }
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

    // With a port, the command arrives; nothing counts as its answer.
    registry->plugWatch(watch.path());
    usb->findDevice(60000);
    usb->downLoad();
    QCOMPARE(usb->alpBuffStr, agps::packets(file));
    QCOMPARE(messages->take(), QStringList{noData});

    // Nothing came, or no server is known: nothing is done or said.
    server.answer = httpAnswer("200 OK", "");
    usb->downLoad();
    qunsetenv("TRAKKO_AGPS_HOST");
    usb->downLoad();
    QCOMPARE(usb->agpsData, file);
    QCOMPARE(messages->take(), QStringList());
    usb->closeMyDevice();

    // A link leaves a closed port behind, so the announcement after it goes nowhere.
    usb->sendAgpsData();
    QCOMPARE(messages->take(), QStringList{noData});
    QCOMPARE(watch.commands(), (QStringList{"agps", "link"}));
  }
};

QTEST_GUILESS_MAIN(tst_agps)
#include "tst_agps.moc"
