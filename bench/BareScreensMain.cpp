// The like-for-like reference of the start-up benchmark: bare Qt, no code of the application.
//  - MORVALINE_BARE_AT=login: the sign-in screen's content (the same pictures, texts and two line
//    edits at the same places and sizes, the same text face registered) in plain widgets; at its
//    first painted frame it prints "first-frame vmhwm-kb=<peak resident KiB>" and quits.
//  - MORVALINE_BARE_AT=home: the same, then the requests the application makes from start-up to
//    the home screen against the service at MORVALINE_DEALER_API_HOST (the city list, the
//    advertisement with its two pictures written to files one after the other, the version, the
//    sign-in, the home statistics), signed with QCryptographicHash as the application signs them
//    and read with QJsonDocument, on a bare QNetworkAccessManager; then the home screen's content
//    (texts and pictures) in plain widgets; at its first painted frame it prints
//    "home counts=... vmhwm-kb=<peak resident KiB>" and quits.
// MORVALINE_BARE_PASSWORD is the sign-in's password parameter as the application sends it
// (enciphered and escaped by the benchmark); MORVALINE_HOME is the folder the pictures go to.
#include "shell/app/PeakResident.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGraphicsOpacityEffect>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int Width = 320;
constexpr int Height = 568;
QString g_family, g_textFamily;

// The same faces the application draws with: the installed WenQuanYi Micro Hei, the cut text
// face beside the executable first.
void registerFaces()
{
    g_family = QStringLiteral("WenQuanYi Micro Hei");
    if (!QFontDatabase::hasFamily(g_family)) {
        const int id = QFontDatabase::addApplicationFont(
            QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"));
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        g_family = families.isEmpty() ? QApplication::font().family() : families.first();
    }
    const int id = QFontDatabase::addApplicationFont(QCoreApplication::applicationDirPath() +
                                                     QStringLiteral("/morvaline-text.ttf"));
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    if (!families.isEmpty())
        g_textFamily = families.first();
}

QFont face(int pixelSize, bool bold = false)
{
    QFont f(g_family);
    if (!g_textFamily.isEmpty())
        f.setFamilies({g_textFamily, g_family});
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Read as PNG without guessing the format, as the application reads its artwork (guessing loads
// every image format plug-in).
QPixmap picture(const QString &name)
{
    QImageReader reader(QStringLiteral(":/images/") + name + QStringLiteral(".png"),
                        QByteArrayLiteral("png"));
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImageReader(&reader);
}

QLabel *pictureLabel(QWidget *parent, const QRect &frame, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setGeometry(frame);
    label->setPixmap(picture(name));
    label->setScaledContents(true);
    return label;
}

QLabel *textLabel(QWidget *parent, const QRect &frame, const QString &text, const QFont &font,
                  const QColor &color, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(frame);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setAlignment(alignment);
    return label;
}

QWidget *plainBox(QWidget *parent, const QRect &frame, const QColor &color)
{
    auto *box = new QWidget(parent);
    box->setGeometry(frame);
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, color);
    box->setPalette(palette);
    return box;
}

// Reports once a screen has painted a frame (the frame is out once the event loop turns after
// painting it), as the application's start-up probe does.
class FirstPaint : public QObject
{
public:
    FirstPaint(QWidget *screen, std::function<void()> painted)
        : QObject(screen), m_painted(std::move(painted))
    {
        screen->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_painted) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [done = std::exchange(m_painted, {})] { done(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_painted;
};

// The status bar's texts, as the phone window shows them over every screen.
void statusBar(QWidget *parent, const QColor &ink)
{
    textLabel(parent, QRect(0, 0, Width, 20), QStringLiteral("9:41"), face(12, true), ink, Qt::AlignCenter);
    textLabel(parent, QRect(6, 0, 80, 20), QStringLiteral("●●●●○ 4G"), face(12), ink);
}

QWidget *signInScreen(QWidget *window)
{
    auto *root = plainBox(window, QRect(0, 0, Width, Height), QColor(0x39, 0x69, 0x99));
    pictureLabel(root, QRect(0, Height - 307, 320, 307), QStringLiteral("login_bg"));
    pictureLabel(root, QRect(120, 80, 80, 80), QStringLiteral("logo"));
    textLabel(root, QRect(23, 165, 274, 25), QStringLiteral("Morvaline 版本1.3"), face(17), Qt::white,
              Qt::AlignHCenter | Qt::AlignVCenter);
    pictureLabel(root, QRect(23, 220, 21, 21), QStringLiteral("Profile"));
    pictureLabel(root, QRect(24, 264, 19, 24), QStringLiteral("passwordimage"));
    for (int i = 0; i < 2; ++i) {
        auto *field = new QLineEdit(root);
        field->setGeometry(60, i == 0 ? 220 : 266, 240, 21);
        field->setFrame(false);
        field->setFont(face(17));
        field->setPlaceholderText(i == 0 ? QStringLiteral("用户名") : QStringLiteral("密   码"));
        field->setEchoMode(i == 0 ? QLineEdit::Normal : QLineEdit::Password);
        field->setText(i == 0 ? QStringLiteral("demo") : QStringLiteral("demo1234"));
        QPalette palette = field->palette();
        palette.setColor(QPalette::Base, Qt::transparent);
        palette.setColor(QPalette::Text, Qt::white);
        field->setPalette(palette);
    }
    auto *button = pictureLabel(root, QRect(21, 319, 278, 46), QStringLiteral("loginbutton_normal"));
    textLabel(button, button->rect(), QStringLiteral("登  录"), face(17), Qt::white, Qt::AlignCenter);
    plainBox(root, QRect(64, 253, 234, 1), Qt::white);
    statusBar(root, Qt::white);
    return root;
}

struct HomeData
{
    QString company, dvaId, memberType, time;
    QStringList counts;
};

// A tile of the home screen: a framed box with a picture or a count over its title.
void tile(QWidget *parent, const QRect &frame, const QString &title, const QString &count,
          const QString &icon, bool framed, const QFont &titleFont, const QColor &titleColor, bool remind)
{
    QWidget *box = framed ? pictureLabel(parent, frame, QStringLiteral("kuangkuang")) : new QWidget(parent);
    box->setGeometry(frame);
    const QColor blue(0x4B, 0x69, 0x97);
    if (!count.isEmpty())
        textLabel(box, QRect(5, 10, frame.width() - 10, 45), count, face(32), blue, Qt::AlignCenter);
    if (!icon.isEmpty()) {
        const QPixmap pm = picture(icon);
        const QSize size = pm.size();
        auto *image = new QLabel(box);
        image->setPixmap(pm);
        image->setGeometry(frame.width() / 2 - size.width() / 2, 32 - size.height() / 2, size.width(),
                           size.height());
    }
    textLabel(box, QRect(5, frame.height() - 30, frame.width() - 10, 20), title, titleFont, titleColor,
              Qt::AlignCenter);
    if (remind)
        pictureLabel(parent, QRect(frame.right() - 7, frame.y() - 4, 12, 12), QStringLiteral("Flagged-拷贝"));
}

QWidget *homeScreen(QWidget *window, const HomeData &data)
{
    auto *root = plainBox(window, QRect(0, 0, Width, Height), Qt::white);
    // The navigation bar with its title and its two buttons.
    pictureLabel(root, QRect(0, 0, Width, 64), QStringLiteral("homenavbg"));
    textLabel(root, QRect(60, 20, 200, 44), QStringLiteral("Morvaline"), face(17, true), Qt::white,
              Qt::AlignCenter);
    pictureLabel(root, QRect(8, 30, 24, 24), QStringLiteral("saoma"));
    pictureLabel(root, QRect(Width - 32, 30, 24, 24), QStringLiteral("Cshezhi"));
    auto *body = new QWidget(root);
    body->setGeometry(0, 64, Width, Height - 64);
    auto *watermark = pictureLabel(body, QRect(4, Height - 64 - 156, 312, 156), QStringLiteral("图层-11"));
    auto *opacity = new QGraphicsOpacityEffect(watermark);
    opacity->setOpacity(0.1);
    watermark->setGraphicsEffect(opacity);
    // The header: portrait, dealership, member id and level.
    auto *header = pictureLabel(body, QRect(0, 0, Width, 110), QStringLiteral("hometopbg"));
    pictureLabel(header, QRect(15, 22, 65, 65), QStringLiteral("m_avatar"));
    auto *name = textLabel(header, QRect(91, 30, Width - 122, 30), QString(), face(18, true), Qt::white);
    name->setText(name->fontMetrics().elidedText(data.company, Qt::ElideRight, name->width()));
    const QString memberId = QStringLiteral("会员ID：%1").arg(data.dvaId);
    const QFont idFont = face(13, true);
    const int idWidth = QFontMetrics(idFont).horizontalAdvance(memberId) + 1;
    textLabel(header, QRect(91, 60, idWidth, 16), memberId, idFont, Qt::white);
    if (!data.memberType.isEmpty()) {
        const QFont levelFont = face(7, true);
        const int lw = QFontMetrics(levelFont).horizontalAdvance(data.memberType) + 1;
        auto *level =
            pictureLabel(header, QRect(91 + idWidth + 5, 62, lw + 11, 12), QStringLiteral("levelbg"));
        textLabel(level, QRect(5, 0, lw + 5, 12), data.memberType, levelFont, Qt::white, Qt::AlignCenter);
    }
    pictureLabel(header, QRect(Width - 22, 45, 7, 13), QStringLiteral("r-arrow"));
    // The tool bar.
    auto *tools = plainBox(body, QRect(0, 110, Width, 100), QColor(0xEE, 0xEE, 0xEE));
    const QStringList toolTitles{QStringLiteral("发布车源"), QStringLiteral("拍照助手"),
                                 QStringLiteral("我的微店")};
    const QStringList toolIcons{QStringLiteral("fabucheyuan"), QStringLiteral("paizhaozhushou"),
                                QStringLiteral("weidian")};
    for (int i = 0; i < 3; ++i)
        tile(tools, QRect(14 + 102 * i, 5, 85, 98), toolTitles.at(i), QString(), toolIcons.at(i), false,
             face(13), Qt::darkGray, false);
    // The listings' state with its refresh time, then the six counts (three showing).
    pictureLabel(body, QRect(12, 222, 4, 16), QStringLiteral("img_cheyuan"));
    textLabel(body, QRect(21, 215, 80, 30), QStringLiteral("车源状态"), face(16), Qt::black);
    textLabel(body, QRect(101, 215, 180, 30), QStringLiteral("更新时间：%1").arg(data.time), face(13),
              QColor(0x99, 0x99, 0x99), Qt::AlignRight | Qt::AlignVCenter);
    auto *refresh =
        textLabel(body, QRect(Width - 35, 215, 30, 30), QString(), face(13), Qt::black, Qt::AlignCenter);
    refresh->setPixmap(picture(QStringLiteral("Shape-2-copy-24")));
    auto *strip = new QWidget(body);
    strip->setGeometry(0, 245, Width, 105);
    const QStringList titles{QStringLiteral("在售"), QStringLiteral("草稿"), QStringLiteral("问题"),
                             QStringLiteral("过期"), QStringLiteral("待审"), QStringLiteral("已售")};
    for (int i = 0; i < 6; ++i)
        tile(strip, QRect(14 + 102 * (i % 3) + Width * (i / 3), 5, 85, 85), titles.at(i),
             data.counts.value(i), QString(), true, face(16), QColor(0x4B, 0x69, 0x97), i < 3);
    textLabel(body, QRect(0, 335, Width, 25), QStringLiteral("● ●"), face(8), Qt::darkGray, Qt::AlignCenter);
    // The business leads.
    pictureLabel(body, QRect(12, 357, 4, 16), QStringLiteral("img_shangji"));
    textLabel(body, QRect(21, 350, 80, 30), QStringLiteral("商机线索"), face(16), Qt::black);
    tile(body, QRect(14, 385, 85, 85), QStringLiteral("我的商机"), QString(),
         QStringLiteral("img_button_shangji_wo"), true, face(16), QColor(0x4B, 0x69, 0x97), true);
    tile(body, QRect(116, 385, 85, 85), QStringLiteral("公共商机"), QString(),
         QStringLiteral("img_button_shangji_gonggong"), true, face(16), QColor(0x4B, 0x69, 0x97), false);
    // The first visit's hint over everything.
    auto *hint = plainBox(body, QRect(0, 0, Width, Height - 64), QColor(0, 0, 0, 204));
    pictureLabel(hint, QRect(90, 90, 137, 110), QStringLiteral("yd1"));
    statusBar(root, Qt::white);
    return root;
}

// The requests from start-up to the home screen, signed as the application signs them.
class Client
{
public:
    Client(const QString &host, const QString &folder) : m_host(host), m_folder(folder)
    {
        m_device = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        m_key = qEnvironmentVariable("MORVALINE_API_SIGN_KEY",
                                     QStringLiteral("6F1C2A9E-3B7D-4E58-9A21-C0D4E7F81B36"));
    }

    // A GET of the dealer service: query + timestamp + device + token, then the MD5 of that and the key.
    void get(const QString &path, const QString &query, std::function<void(const QJsonObject &)> done)
    {
        const QString head = query + QStringLiteral("&timestamp=") +
                             QString::number(QDateTime::currentSecsSinceEpoch()) +
                             QStringLiteral("&EquipmentNumber=") + m_device + QStringLiteral("&token=") +
                             QString::fromLatin1(QUrl::toPercentEncoding(m_token));
        const QString sign = QString::fromLatin1(
            QCryptographicHash::hash((head + m_key).toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
        const QUrl url =
            QUrl::fromEncoded((QStringLiteral("http://") + m_host + QStringLiteral("/dealerapp/Pellinor/") +
                               path + head + QStringLiteral("&sign=") + sign)
                                  .toUtf8());
        QNetworkReply *reply = m_network.get(QNetworkRequest(url));
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
            reply->deleteLater();
            const QJsonObject root = QJsonDocument::fromJson(reply->readAll()).object();
            done(root);
        });
    }

    // A picture written to its file as its bytes come.
    void download(const QUrl &url, const QString &file, std::function<void()> done)
    {
        auto output = std::make_shared<QFile>(file);
        if (!output->open(QIODevice::WriteOnly)) {
            done();
            return;
        }
        QNetworkReply *reply = m_network.get(QNetworkRequest(url));
        QObject::connect(reply, &QNetworkReply::readyRead, reply,
                         [reply, output] { output->write(reply->readAll()); });
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, output, done = std::move(done)] {
            reply->deleteLater();
            output->write(reply->readAll());
            output->close();
            done();
        });
    }

    void setToken(const QString &token) { m_token = token; }
    QString folder() const { return m_folder; }

private:
    QNetworkAccessManager m_network;
    QString m_host, m_folder, m_device, m_key, m_token;
};

// MORVALINE_SNAPSHOT=file.png saves the window's picture at that point, as the application does.
void report(const QByteArray &line)
{
    if (const QString shot = qEnvironmentVariable("MORVALINE_SNAPSHOT"); !shot.isEmpty())
        QApplication::topLevelWidgets().constFirst()->grab().save(shot);
    std::printf("%s vmhwm-kb=%ld\n", line.constData(), peakResidentKb());
    std::fflush(stdout);
    QCoreApplication::quit();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    registerFaces();
    QApplication::setFont(face(17));
    QWidget window;
    window.setFixedSize(Width, Height);
    QWidget *signIn = signInScreen(&window);
    const bool home = qgetenv("MORVALINE_BARE_AT") == "home";
    if (!home) {
        new FirstPaint(signIn, [] { report("first-frame"); });
        window.show();
        return app.exec();
    }

    const QString folder =
        qEnvironmentVariable("MORVALINE_HOME", QDir::tempPath()) + QStringLiteral("/bare-pictures");
    QDir().mkpath(folder);
    Client client(qEnvironmentVariable("MORVALINE_DEALER_API_HOST"), folder);
    HomeData data;
    const auto fail = [](const char *what) {
        std::printf("home-failed %s\n", what);
        std::fflush(stdout);
        QCoreApplication::exit(1);
    };
    client.get(QStringLiteral("city/getall.api"), QStringLiteral("?verson=1"), [](const QJsonObject &) {});
    client.get(QStringLiteral("ad/getadinfo.api"), QStringLiteral("?"), [&client](const QJsonObject &reply) {
        const QJsonObject ad = reply.value(QStringLiteral("Result")).toObject();
        const QStringList addresses{ad.value(QStringLiteral("img_iphone_1")).toString(),
                                    ad.value(QStringLiteral("img_iphone_2")).toString()};
        const QString folder = client.folder();
        client.download(QUrl(addresses.at(0)), folder + QStringLiteral("/1"), [&client, addresses, folder] {
            client.download(QUrl(addresses.at(1)), folder + QStringLiteral("/2"), [] {});
        });
    });
    const QString password = qEnvironmentVariable("MORVALINE_BARE_PASSWORD");
    client.get(QStringLiteral("version/get.api"), QStringLiteral("?verson=1"), [&](const QJsonObject &) {
        client.get(
            QStringLiteral("Account/Login.api"), QStringLiteral("?username=demo&password=") + password,
            [&](const QJsonObject &reply) {
                const QJsonObject result = reply.value(QStringLiteral("Result")).toObject();
                const QJsonObject account = result.value(QStringLiteral("AccountContent")).toObject();
                if (result.value(QStringLiteral("Token")).toString().isEmpty())
                    return fail("sign-in");
                client.setToken(result.value(QStringLiteral("Token")).toString());
                data.company = account.value(QStringLiteral("CompanyFullName")).toString();
                data.dvaId = account.value(QStringLiteral("DVAId")).toVariant().toString();
                data.memberType = account.value(QStringLiteral("MemberType")).toString();
                client.get(
                    QStringLiteral("Account/getstatistics.api"), QStringLiteral("?DVAID=") + data.dvaId,
                    [&](const QJsonObject &reply) {
                        const QJsonObject counts = reply.value(QStringLiteral("Result")).toObject();
                        if (counts.isEmpty())
                            return fail("statistics");
                        for (const char *key : {"OnSaleCount", "DraftCount", "ProblemCount", "DownCount",
                                                "ExamCarCount", "SaledCount"})
                            data.counts.append(counts.value(QLatin1String(key)).toVariant().toString());
                        const QDateTime time =
                            QDateTime::fromString(counts.value(QStringLiteral("CurrentTime")).toString(),
                                                  QStringLiteral("yyyy-MM-dd HH:mm"));
                        data.time = time.toString(QStringLiteral("MM-dd HH:mm"));
                        delete signIn;
                        QWidget *shown = homeScreen(&window, data);
                        new FirstPaint(shown, [&data] {
                            report("home counts=" + data.counts.join(QLatin1Char(',')).toUtf8());
                        });
                        shown->show();
                    });
            });
    });
    window.show();
    return app.exec();
}
