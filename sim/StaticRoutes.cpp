/*
 * Registers the public, unsigned GET routes of the root service. They serve uploaded photos from
 * the store, BMP images generated on request (an avatar and advertisement sizes), two fixed HTML
 * pages, a dealer shop page found by DVA id, and a JSON web-desk code. Each handler strips its
 * route prefix from request.route to get the name it looks up, and answers 404 "not found" when
 * that name is unknown.
 */
#include "SimRouter.h"
#include "SimRoutes.h"
#include "SimStore.h"

#include <QRegularExpression>

namespace sim {

namespace {

// Writes the lowest byte first. For example, 54 with 4 bytes gives 0x36 0x00 0x00 0x00, which is
// the byte order the BMP header fields need.
void appendLittleEndian(QByteArray &out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// A 24-bit BMP: a warm diagonal gradient with a lighter band, enough to stand for the
// advertisement artwork and the avatar.
QByteArray gradientBmp(int width, int height)
{
    // BMP rows are padded to a multiple of 4 bytes. Width 80 gives 240, already aligned; width 81
    // gives 243, rounded up to 244 with one padding byte.
    const int rowSize = (width * 3 + 3) & ~3;
    const quint32 pixelBytes = quint32(rowSize * height);
    QByteArray out;
    out.append("BM");
    // The total size is the 54 header bytes (a 14-byte file header plus a 40-byte info header)
    // plus the pixel data. The third field written is the offset to the pixels, also 54.
    appendLittleEndian(out, 54 + pixelBytes, 4);
    appendLittleEndian(out, 0, 4);
    appendLittleEndian(out, 54, 4);
    appendLittleEndian(out, 40, 4);
    appendLittleEndian(out, quint32(width), 4);
    appendLittleEndian(out, quint32(height), 4);
    appendLittleEndian(out, 1, 2);
    appendLittleEndian(out, 24, 2);
    appendLittleEndian(out, 0, 4);
    appendLittleEndian(out, pixelBytes, 4);
    appendLittleEndian(out, 2835, 4);
    appendLittleEndian(out, 2835, 4);
    appendLittleEndian(out, 0, 4);
    appendLittleEndian(out, 0, 4);
    // A positive height means BMP rows are stored bottom-up, so y counts down from the top row.
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row;
        for (int x = 0; x < width; ++x) {
            // Because x+y is at most width+height-2, t stays below 255. For 80×80, the corner
            // x=y=79 gives 158*255/160 = 251.
            const int t = (x + y) * 255 / (width + height);
            // The band covers rows strictly between 2/5 and 3/5 of the height. For height 80, that
            // is y from 33 to 47.
            const bool band = y > height * 2 / 5 && y < height * 3 / 5;
            const int r = band ? 255 : 240;
            const int g = band ? 230 : 90 + t / 2;
            const int b = band ? 200 : 40 + t / 4;
            // Pixels are written in blue, green, red order, as 24-bit BMP expects.
            row.append(char(b));
            row.append(char(g));
            row.append(char(r));
        }
        row.append(QByteArray(rowSize - width * 3, '\0'));
        out.append(row);
    }
    return out;
}

SimReply html(const QString &title, const QString &body)
{
    const QString page =
        QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width\"><title>%1</title></head>"
                       "<body style=\"font-family:sans-serif;margin:12px\"><h3>%1</h3>%2</body></html>")
            .arg(title.toHtmlEscaped(), body);
    return SimReply::raw(200, QByteArrayLiteral("text/html; charset=utf-8"), page.toUtf8());
}

SimReply notFound()
{
    return SimReply::raw(404, QByteArrayLiteral("text/plain; charset=utf-8"), QByteArrayLiteral("not found"));
}

} // namespace

void registerStaticRoutes(SimRouter &router, SimStore &store)
{
    router.get(SimService::Root, QStringLiteral("photos/*"), SimSignature::None, SimAuth::Public, {},
               [&store](SimRequest &request) {
                   const auto bytes = store.photo(request.route.mid(QStringLiteral("photos/").size()));
                   if (!bytes)
                       return notFound();
                   return SimReply::raw(200, QByteArrayLiteral("image/jpeg"), *bytes);
               });

    router.get(SimService::Root, QStringLiteral("images/*"), SimSignature::None, SimAuth::Public, {},
               [](SimRequest &request) {
                   const QString name = request.route.mid(QStringLiteral("images/").size());
                   if (name == QLatin1String("avatar.bmp"))
                       return SimReply::raw(200, QByteArrayLiteral("image/bmp"), gradientBmp(80, 80));
                   static const QRegularExpression pattern(
                       QStringLiteral("^ad_(\\d{2,3})x(\\d{2,4})\\.bmp$"));
                   const QRegularExpressionMatch match = pattern.match(name);
                   if (!match.hasMatch())
                       return notFound();
                   const int width = match.captured(1).toInt();
                   const int height = match.captured(2).toInt();
                   // This caps generated images at 640×1136. "ad_999x100.bmp" passes the pattern
                   // but is refused here.
                   if (width > 640 || height > 1136)
                       return notFound();
                   return SimReply::raw(200, QByteArrayLiteral("image/bmp"), gradientBmp(width, height));
               });

    router.get(SimService::Root, QStringLiteral("pages/ad"), SimSignature::None, SimAuth::Public, {},
               [](SimRequest &) {
                   return html(QStringLiteral("五一车源推广季"),
                               QStringLiteral("<p>五一期间发布车源，刷新次数翻倍，优质车源首页推荐。</p>"
                                              "<p>活动时间：4月28日至5月31日。</p>"));
               });

    router.get(SimService::Root, QStringLiteral("pages/update"), SimSignature::None, SimAuth::Public, {},
               [](SimRequest &) {
                   return html(QStringLiteral("版本更新"), QStringLiteral("<p>请安装最新版本。</p>"));
               });

    router.get(SimService::Root, QStringLiteral("shop/*"), SimSignature::None, SimAuth::Public, {},
               [&store](SimRequest &request) {
                   // The rest of the route is the DVA id. An unknown id gets the plain 404.
                   const auto account =
                       store.accountByDvaId(request.route.mid(QStringLiteral("shop/").size()));
                   if (!account)
                       return notFound();
                   const QJsonObject company = account->accountContent;
                   // Every account field placed in the body goes through this, because html() does
                   // not escape the body.
                   auto text = [&company](const char *key) {
                       return company.value(QLatin1String(key)).toString().toHtmlEscaped();
                   };
                   SimReply page = html(company.value(QStringLiteral("CompanyShortName")).toString(),
                                        QStringLiteral("<p>%1</p><p>地址：%2</p><p>电话：%3</p><p>%4</p>")
                                            .arg(text("CompanyFullName"), text("CompanyAddress"),
                                                 text("Phone"), text("CompanyIntroduction")));
                   // The platform keeps a visitor's session in a cookie, as its pages do.
                   page.headers.append({QByteArrayLiteral("Set-Cookie"),
                                        QByteArrayLiteral("shop_session=") + account->dvaId.toUtf8() +
                                            QByteArrayLiteral("; Path=/; HttpOnly")});
                   return page;
               });

    router.get(SimService::Root, QStringLiteral("webdesk/code"), SimSignature::None, SimAuth::Public, {},
               [&store](SimRequest &) {
                   return SimReply::raw(200, QByteArrayLiteral("application/json; charset=utf-8"),
                                        issueWebDeskCode(store).toUtf8());
               });
}

} // namespace sim
