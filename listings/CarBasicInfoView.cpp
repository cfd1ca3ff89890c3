/*
 * Shows a listing's detail record as caption and value label pairs in two columns. facts turns the
 * record into ordered pairs, formatting the mileage, the yes or no flags and the coded choices.
 * subViewsInit places pair i at column i%2 and row i/2, then sets the view's height to fit the
 * rows. A null record gives no labels and a view 18 points tall.
 */
#include "CarBasicInfoView.h"

#include "screens/Color16.h"
#include "screens/PQLabel.h"
#include "ui/Fonts.h"

#include <QStringList>

namespace {

// A whole number read from the text; `fallback` when it is none.
int wholeNumber(const QString &text, int fallback)
{
    bool ok = false;
    // Text that is not a whole number, or is out of int range, gives the fallback: " 2 " reads as
    // 2, while "2.5" gives the fallback.
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : fallback;
}

QString yesNo(const QString &flag, const QString &yes, const QString &no)
{
    // Only exactly "1" after trimming counts as yes; an empty value, "0" or "true" all show the no
    // text.
    return flag.trimmed() == QStringLiteral("1") ? yes : no;
}

QString pick(const QString &code, const QStringList &names)
{
    // The fallback -1 puts unreadable codes out of range, so they show empty: for example, "3"
    // against three names gives an empty value.
    const int n = wholeNumber(code, -1);
    return n >= 0 && n < names.size() ? names.at(n) : QString();
}

} // namespace

CarBasicInfoView::CarBasicInfoView(const QRectF &frame, const CarMoreDeatilBeanPtr &carInfo, QWidget *parent)
    : ui::View(frame, parent), m_carInfo(carInfo)
{
    subViewsInit();
}

QList<QPair<QString, QString>> CarBasicInfoView::facts(const CarMoreDeatilBean &car)
{
    const QString mileage = car.DrivingMileage();
    // The unit is added only to a non-empty mileage, so a missing mileage shows blank rather than
    // the unit alone.
    return {
        {QStringLiteral("行驶里程："), mileage.isEmpty() ? QString() : mileage + QStringLiteral("万公里")},
        {QStringLiteral("上牌时间："), car.LicensedTime()},
        {QStringLiteral("证件手续："),
         yesNo(car.IsFullCards(), QStringLiteral("齐全"), QStringLiteral("不齐全"))},
        {QStringLiteral("所 在 地 ："), car.LicenseCityName()},
        {QStringLiteral("保养情况："),
         pick(car.MaintainRecord(), {QStringLiteral("无定期保养"), QStringLiteral("非4s店定期保养"),
                                     QStringLiteral("4s店定期保养")})},
        {QStringLiteral("年检到期："), car.ExamineExpireDate()},
        {QStringLiteral("是否上牌："), yesNo(car.Islicensed(), QStringLiteral("是"), QStringLiteral("否"))},
        {QStringLiteral("保险到期："), car.InsuranceExpireDate()},
        {QStringLiteral("厂商认证："),
         yesNo(car.IsVendorCertification(), QStringLiteral("是"), QStringLiteral("否"))},
        {QStringLiteral("车辆类型："),
         pick(car.CarPurpose(), {QStringLiteral("非营运"), QStringLiteral("营运"), QStringLiteral("营转非"),
                                 QStringLiteral("租赁")})},
        {QStringLiteral("内饰颜色："), car.InnerColor()},
        {QStringLiteral("车身颜色："), car.Color()},
        {QStringLiteral("排 气 量 ："), car.Exhaust()},
        {QStringLiteral("变 速 箱 ："), car.GearBoxType()},
    };
}

void CarBasicInfoView::subViewsInit()
{
    setBackgroundColor(Qt::transparent);
    const QList<QPair<QString, QString>> shown =
        m_carInfo ? facts(*m_carInfo) : QList<QPair<QString, QString>>();
    for (int i = 0; i < shown.size(); ++i) {
        // For i=5 the pair goes in column 1, row 2: the caption at x 176, y 57 and the value at x
        // 235.
        const int column = i % 2, row = i / 2;
        auto *caption = new PQLabel(QRectF(16 + 160 * column, 13 + 22 * row, 60, 15), this);
        caption->setFont(ui::Fonts::system(12));
        caption->setTextColor(colorWithInt(0xffa9a9a9));
        caption->setText(shown.at(i).first);
        auto *value = new PQLabel(QRectF(75 + 160 * column, 13 + 22 * row, 95, 15), this);
        value->setFont(ui::Fonts::system(12));
        value->setText(shown.at(i).second);
        m_captions.append(caption);
        m_values.append(value);
    }
    // The row count rounds up: 14 facts make 7 rows and a height of 22*7+18 = 172, and 13 facts
    // would also make 7 rows. The position and width stay as they were.
    const int rows = int((shown.size() + 1) / 2);
    setFrame(QRectF(x(), y(), width(), 22 * rows + 18));
}
