// The listing form's row table: per row code its title, shown value, picker, write-back, check
// and right.
#include "ListingRows.h"

#include "CarBasicSetViewController.h"
#include "CarColorViewController.h"
#include "CarInfoEditCell.h"
#include "CarInfoEditViewController.h"
#include "CarServeViewController.h"
#include "ChooseLinkManViewController.h"
#include "DatePickerView.h"
#include "ListingForm.h"
#include "core/AdressListBean.h"
#include "core/EntityHelper.h"
#include "core/Session.h"
#include "screens/CheXingChoice.h"
#include "screens/CheXingController.h"
#include "screens/KXPickerView.h"
#include "screens/PinPaiController.h"
#include "screens/ResourceId.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace {

// The row codes and sections.
using Editor = CarInfoEditViewController;
using Host = ListingRow::Host;
using Record = ListingRow::Record;
using After = ListingRow::After;
using Getter = QString (Record::*)() const;
using Setter = void (Record::*)(const QString &);

// Every check in the table tests for a missing value through this one helper, so a text field
// counts as empty by the same rule wherever it is checked.
bool empty(const QString &text)
{
    return IsEmptyValue(text);
}

// Every numeric check and the licensed test read the record's text fields through
// ListingForm::leadingNumber, so the price, mileage, exhaust and licensed switch are all parsed
// the same way.
double number(const QString &text)
{
    return ListingForm::leadingNumber(text);
}

// Any text whose number is not zero counts as licensed. The licensed row's write-back uses the
// same test when it sets the full-cards switch, so the two always agree.
bool licensed(const Record &r)
{
    return number(r.Islicensed()) != 0;
}

// The row shows one text field of the record as it is.
std::function<QString(const Host &, const Record &)> field(Getter get)
{
    // The Host is ignored, and the field is read through the member pointer each time the row is
    // drawn, so the row always shows the record's current text.
    return [get](const Host &, const Record &r) { return (r.*get)(); };
}

// The answer's text goes into one field and the row shows it again.
std::function<After(Host &, Record &, const QVariant &)> store(Setter set)
{
    // The answer is stored as the QVariant's text. Rows whose answer is a map or a list of beans
    // write it back with their own lambdas instead.
    return [set](Host &, Record &r, const QVariant &value) {
        (r.*set)(value.toString());
        return After::ShowValue;
    };
}

// The field must hold a value.
std::function<QString(const Host &, const Record &)> required(Getter get, const QString &message)
{
    // A null QString means the row passes. Only the given message is returned on failure, and it
    // becomes the text the dealer is told.
    return [get, message](const Host &, const Record &r) { return empty((r.*get)()) ? message : QString(); };
}

// The field must hold a value when the car is licensed.
std::function<QString(const Host &, const Record &)> requiredWhenLicensed(Getter get, const QString &message)
{
    // When the car is not licensed a blank field passes. The licensed-only rows can therefore stay
    // empty after the licensed switch clears them.
    return [get, message](const Host &, const Record &r) {
        return licensed(r) && empty((r.*get)()) ? message : QString();
    };
}

// The field must hold a value when the dealer names the model.
std::function<QString(const Host &, const Record &)> requiredWhenDealerNamed(Getter get,
                                                                             const QString &message)
{
    // Only rows shown for a dealer-named model use this, so a blank passes when e.DIYCheXing() is
    // false.
    return [get, message](const Host &e, const Record &r) {
        return e.DIYCheXing() && empty((r.*get)()) ? message : QString();
    };
}

// Used as the `.right` of the plate rows, so their right follows the licensed switch of the record
// passed in.
bool whenLicensed(const Host &, const Record &r)
{
    return licensed(r);
}

std::function<bool(const Host &, const Record &)> withRight(const QString &resourceId)
{
    // The table is built once and kept for the program's life, so the right is asked of
    // UIBaseViewController::hasRight at every call rather than once at build time.
    return [resourceId](const Host &, const Record &) { return UIBaseViewController::hasRight(resourceId); };
}

QString mileageCheck(const Host &, const Record &r)
{
    // A blank field is rejected before the number is used, whatever leadingNumber makes of it. The
    // accepted range is 0 to 60 inclusive: "5.2" passes, while "70" and "-1" fail.
    const double mileage = number(r.DrivingMileage());
    if (empty(r.DrivingMileage()) || mileage < 0 || mileage > 60)
        return QStringLiteral("请填写正确的行驶公里数(0~60公里)");
    return QString();
}

// The sale price, and the lowest price checked against it.
QString priceCheck(const Host &, const Record &r)
{
    // The steps run in order and the first failure is returned: a blank price, a price outside
    // [0.2, 1000), a lowest price of 1000 or more, then a lowest price above the sale price. For
    // example, price 10 with lowest 12 gives "最低价不得高于预售价格", while price 0.1 fails the range step
    // first. A lowest price below 0.2 is not rejected here.
    if (empty(r.SalePrice()))
        return QStringLiteral("请填写正确的预售价格");
    const double price = number(r.SalePrice());
    if (price >= 1000 || price < 0.2)
        return QStringLiteral("价格应在0.2万到999.99万之间");
    const double lowest = number(r.LowestPrice());
    if (!empty(r.LowestPrice()) && lowest >= 1000)
        return QStringLiteral("价格应在0.2万到999.99万之间");
    if (lowest > price)
        return QStringLiteral("最低价不得高于预售价格");
    return QString();
}

QString exhaustCheck(const Host &e, const Record &r)
{
    // Outside a dealer-named model the exhaust comes from the chosen model, so nothing is checked.
    if (!e.DIYCheXing())
        return QString();
    const double exhaust = number(r.Exhaust());
    // Written as !(exhaust > 0) so that 0, negatives and a NaN all fail. 100 passes, and 100.1
    // fails.
    if (!(exhaust > 0) || exhaust > 100)
        return QStringLiteral("请填写正确的排量(0~100L)");
    return QString();
}

} // namespace

QList<ListingRow> ListingRows::make()
{
    using Cell = CarInfoEditCell;
    // The section each row belongs to decides where codesIn and mainCodes place it.
    const int main = Editor::MainSection;
    const int optional = Editor::OptionalSection;

    // The bottom picker of a row with options; `selected` gives the preselected row's stored
    // value (none: the picker's own first row).
    auto optionPicker = [](int code, Getter selected) {
        // The picker only lists ListingForm's options for the code and preselects a row from the
        // stored value when a getter is given. The code is handed to showPicker with the picker,
        // and the answer is not written here.
        return [code, selected](Host &e, Record &r) {
            auto *picker = new KXPickerView;
            QVariantList rows;
            for (const QString &option : ListingForm::options(code))
                rows.append(option);
            picker->setDataArray(rows);
            picker->setTitle(ListingForm::title(code));
            if (selected)
                picker->setSelectedRow(ListingForm::pickerRow(code, (r.*selected)()));
            e.showPicker(picker, code);
        };
    };
    auto datePicker = [](int code, Getter current, int beginYear, int yearLimit) {
        // beginYear and yearLimit are passed to DatePickerView unchanged. The picker starts from
        // the field's current text.
        return [code, current, beginYear, yearLimit](Host &e, Record &r) {
            auto *picker = new DatePickerView((r.*current)(), beginYear, yearLimit);
            picker->setTitle(ListingForm::title(code));
            e.showPicker(picker, code);
        };
    };

    QList<ListingRow> rows;
    // Rows are appended in the order written below, and all(), codesIn and mainCodes keep that
    // order.
    auto add = [&rows](ListingRow row) { rows.append(std::move(row)); };

    add({.code = Editor::ModelRow,
         .section = main,
         .title = QStringLiteral("车型名称"),
         .style = Cell::DetailStyle,
         .shown = [](const Host &e,
                     const Record &r) { return e.DIYCheXing() ? QStringLiteral("新建车型") : r.CarName(); },
         .picker =
             [](Host &e, Record &r) {
                 // The callback runs after this lambda returns, so it captures a pointer to the
                 // host rather than the reference parameter.
                 Host *host = &e;
                 auto chosen = [host](const CheXingChoice &choice) {
                     // The configuration belongs to the previously chosen model, so it is cleared
                     // before the choice is handed on and the new price range is loaded.
                     host->carInfo()->setBasicSet(QJsonArray());
                     host->carInfo()->setBasicSetOBJList({});
                     host->handChoice(Editor::ModelRow, choice.toVariant());
                     host->loadPriceRange();
                 };
                 CataloguePicker *picker = nullptr;
                 // When the brand may be changed the dealer starts from the brand list. Otherwise
                 // he picks within the record's current series.
                 if (e.CanChangeCarPinPai())
                     picker = new PinPaiController;
                 else
                     picker = new CheXingController(r.CarSerialId());
                 picker->chooseCheXing(chosen);
                 e.pushScreen(picker);
             },
         .writeBack =
             [](Host &e, Record &, const QVariant &value) {
                 // The choice is handed to the host's chooseCheXing. Returning Nothing means the
                 // table asks for no redraw of its own.
                 e.chooseCheXing(CheXingChoice::fromVariant(value));
                 return After::Nothing;
             },
         .check = required(&Record::CarId, QStringLiteral("请选择品牌、车型、车款！"))});
    // dealerNamedOnly rows are left out of mainCodes(false), and their checks pass unless
    // e.DIYCheXing() is true.
    add({.code = Editor::ModelNameRow,
         .section = main,
         .dealerNamedOnly = true,
         .title = QStringLiteral("新建车型"),
         .style = Cell::TextStyle,
         .shown = field(&Record::CarName),
         .writeBack = store(&Record::setCarName),
         .check = requiredWhenDealerNamed(&Record::CarName, QStringLiteral("请输入您的车型名称"))});
    add({.code = Editor::ExhaustRow,
         .section = main,
         .dealerNamedOnly = true,
         .title = QStringLiteral("排量（L）"),
         .style = Cell::TextStyle,
         .shown = field(&Record::Exhaust),
         .writeBack = store(&Record::setExhaust),
         .check = exhaustCheck});
    add({.code = Editor::GearBoxRow,
         .section = main,
         .dealerNamedOnly = true,
         .title = QStringLiteral("变速箱"),
         .style = Cell::DetailStyle,
         .options = {QStringLiteral("自动"), QStringLiteral("手动"), QStringLiteral("手自一体")},
         .shown = field(&Record::GearBoxType),
         .picker = optionPicker(Editor::GearBoxRow, nullptr),
         .writeBack = store(&Record::setGearBoxType),
         .check = requiredWhenDealerNamed(&Record::GearBoxType, QStringLiteral("请输入您的变速箱类型"))});
    add({.code = Editor::MileageRow,
         .section = main,
         .title = QStringLiteral("行驶里程(万公里)"),
         .style = Cell::TextStyle,
         .shown = field(&Record::DrivingMileage),
         .writeBack = store(&Record::setDrivingMileage),
         .check = mileageCheck});
    add({.code = Editor::PriceRow,
         .section = main,
         .title = QStringLiteral("预售价格(万元)"),
         .style = Cell::TextStyle,
         .shown = field(&Record::SalePrice),
         .writeBack = store(&Record::setSalePrice),
         .check = priceCheck});
    add({.code = Editor::TransferFeeRow,
         .section = main,
         .title = QStringLiteral("是否包含过户费"),
         .style = Cell::SwitchStyle,
         .shown = field(&Record::IsIncTransFee),
         .writeBack = store(&Record::setIsIncTransFee)});
    add({.code = Editor::LicensedRow,
         .section = main,
         .title = QStringLiteral("是否上牌"),
         .style = Cell::SwitchStyle,
         .shown = field(&Record::Islicensed),
         .writeBack = [](Host &, Record &r, const QVariant &value) {
             // Changing the switch clears every licensed-only field, so values from the other
             // state never stay behind.
             const QString text = value.toString();
             r.setIslicensed(text);
             // Cleared to "no value", so the dealership's city comes back as the plate city.
             r.setLicenseCityId(QString());
             r.setLicenseCityName(QString());
             r.setLicensedTime(QString());
             r.setExamineExpireDate(QString());
             r.setInsuranceExpireDate(QString());
             // A licensed car is marked as having full papers ("1"), and an unlicensed one is
             // marked "0".
             r.setIsFullCards(number(text) != 0 ? QStringLiteral("1") : QStringLiteral("0"));
             // The whole form is reloaded because the plate rows' right follows this switch.
             return After::ReloadForm;
         }});
    add({.code = Editor::PlateCityRow,
         .section = main,
         .title = QStringLiteral("车牌所在地"),
         .style = Cell::DetailStyle,
         .shown = field(&Record::LicenseCityName),
         .picker = [](Host &e, Record &) { e.openCityPicker(Editor::PlateCityRow); },
         .writeBack =
             [](Host &, Record &r, const QVariant &value) {
                 // A missing key gives an empty string, which the licensed check then rejects.
                 const QVariantMap city = value.toMap();
                 r.setLicenseCityId(city.value(QStringLiteral("city_Id")).toString());
                 r.setLicenseCityName(city.value(QStringLiteral("city_Name")).toString());
                 return After::ShowValue;
             },
         .check = requiredWhenLicensed(&Record::LicenseCityId, QStringLiteral("请选择车牌所在地")),
         .right = whenLicensed});
    add({.code = Editor::LicensedTimeRow,
         .section = main,
         .title = QStringLiteral("上牌时间"),
         .style = Cell::DetailStyle,
         .shown = field(&Record::LicensedTime),
         .picker = datePicker(Editor::LicensedTimeRow, &Record::LicensedTime, 1994, 0),
         .writeBack = store(&Record::setLicensedTime),
         .check = requiredWhenLicensed(&Record::LicensedTime, QStringLiteral("请选择上牌时间")),
         .right = whenLicensed});
    add({.code = Editor::ExamineRow,
         .section = main,
         .title = QStringLiteral("年检有效期至"),
         .style = Cell::DetailStyle,
         .shown = field(&Record::ExamineExpireDate),
         .picker = datePicker(Editor::ExamineRow, &Record::ExamineExpireDate, 0, 6),
         .writeBack = store(&Record::setExamineExpireDate),
         .check = requiredWhenLicensed(&Record::ExamineExpireDate, QStringLiteral("请选择年检有效期")),
         .right = whenLicensed});
    add({.code = Editor::InsuranceRow,
         .section = main,
         .title = QStringLiteral("保险有效期至"),
         .style = Cell::DetailStyle,
         .shown = field(&Record::InsuranceExpireDate),
         .picker = datePicker(Editor::InsuranceRow, &Record::InsuranceExpireDate, 0, 5),
         .writeBack = store(&Record::setInsuranceExpireDate),
         .check = requiredWhenLicensed(&Record::InsuranceExpireDate, QStringLiteral("请选择保险有效期")),
         .right = whenLicensed});
    add({.code = Editor::FullCardsRow,
         .section = main,
         .title = QStringLiteral("证件是否齐全"),
         .style = Cell::SwitchStyle,
         .shown = field(&Record::IsFullCards),
         .writeBack = store(&Record::setIsFullCards),
         .right = whenLicensed});
    add({.code = Editor::ColorRow,
         .section = main,
         .title = QStringLiteral("车身颜色"),
         .style = Cell::DetailStyle,
         .shown = field(&Record::Color),
         .picker =
             [](Host &e, Record &) {
                 // The colour screen's callback outlives this lambda, so the host is captured by
                 // pointer.
                 Host *host = &e;
                 auto *colours = new CarColorViewController;
                 colours->chooseColor(
                     [host](const QString &colour) { host->handChoice(Editor::ColorRow, colour); });
                 e.pushScreen(colours);
             },
         .writeBack = store(&Record::setColor),
         .check = required(&Record::Color, QStringLiteral("请选择车身颜色"))});
    add({.code = Editor::InnerColorRow,
         .section = main,
         .title = QStringLiteral("内饰颜色"),
         .style = Cell::DetailStyle,
         .options = {QStringLiteral("浅"), QStringLiteral("深")},
         .shown = field(&Record::InnerColor),
         .picker = optionPicker(Editor::InnerColorRow, nullptr),
         .writeBack = store(&Record::setInnerColor),
         .check = required(&Record::InnerColor, QStringLiteral("请选择内饰颜色"))});
    add({.code = Editor::MaintainRow,
         .section = main,
         .title = QStringLiteral("定期保养"),
         .style = Cell::DetailStyle,
         .options = {QStringLiteral("4s店定期保养"), QStringLiteral("非4s店定期保养"),
                     QStringLiteral("无定期保养")},
         .shown = [](const Host &,
                     const Record &r) { return ListingForm::maintenanceTitle(r.MaintainRecord()); },
         .picker = optionPicker(Editor::MaintainRow, &Record::MaintainRecord),
         .writeBack =
             [](Host &, Record &r, const QVariant &value) {
                 // The chosen title is mapped to its stored value. A null result leaves the stored
                 // value unchanged, yet the row is still shown again.
                 const QString stored = ListingForm::maintenanceValue(value.toString());
                 if (!stored.isNull())
                     r.setMaintainRecord(stored);
                 return After::ShowValue;
             },
         .check = required(&Record::MaintainRecord, QStringLiteral("请选择定期保养类型"))});
    add({.code = Editor::PurposeRow,
         .section = main,
         .title = QStringLiteral("车辆用途"),
         .style = Cell::DetailStyle,
         .options = {QStringLiteral("非营运"), QStringLiteral("营运"), QStringLiteral("营转非"),
                     QStringLiteral("租赁")},
         .shown = [](const Host &, const Record &r) { return ListingForm::purposeTitle(r.CarPurpose()); },
         .picker = optionPicker(Editor::PurposeRow, &Record::CarPurpose),
         .writeBack =
             [](Host &, Record &r, const QVariant &value) {
                 // Purpose titles map to stored values the same way as maintenance. A null result
                 // keeps the old value.
                 const QString stored = ListingForm::purposeValue(value.toString());
                 if (!stored.isNull())
                     r.setCarPurpose(stored);
                 return After::ShowValue;
             },
         .check = required(&Record::CarPurpose, QStringLiteral("请选择车辆用途"))});
    add({.code = Editor::LinkManRow,
         .section = main,
         .title = QStringLiteral("联系人"),
         .style = Cell::DetailStyle,
         .shown = [](const Host &e, const Record &) { return e.contactText(); },
         .picker =
             [](Host &e, Record &r) {
                 Host *host = &e;
                 // The screen opens with the record's two current contacts.
                 auto *contacts = new ChooseLinkManViewController(r.LinkManId(), r.LinkManId2());
                 contacts->chooseLinkMan([host](const QList<AdressListBeanPtr> &chosen) {
                     host->handChoice(Editor::LinkManRow, QVariant::fromValue(chosen));
                 });
                 e.pushScreen(contacts);
             },
         .writeBack =
             [](Host &, Record &r, const QVariant &value) {
                 const auto contacts = value.value<QList<AdressListBeanPtr>>();
                 // Only a choice of one or two contacts is stored, and any other count leaves the
                 // record as it was. With one contact the second id and name are set to empty
                 // strings so that an earlier second contact does not remain.
                 if (contacts.size() == 1 || contacts.size() == 2) {
                     r.setLinkManId(contacts.at(0)->DVLId());
                     r.setLinkManName(contacts.at(0)->LinkmanName());
                     r.setLinkManId2(contacts.size() == 2 ? contacts.at(1)->DVLId() : QStringLiteral(""));
                     r.setLinkManName2(contacts.size() == 2 ? contacts.at(1)->LinkmanName()
                                                            : QStringLiteral(""));
                     // The chosen contacts are also saved as the editor's default contact list.
                     QJsonArray remembered;
                     for (const AdressListBeanPtr &c : contacts)
                         remembered.append(QJsonObject{{QStringLiteral("linkmanid"), c->DVLId()},
                                                       {QStringLiteral("linkmanname"), c->LinkmanName()}});
                     Editor::setDefaultLinkManArray(remembered);
                 }
                 // The form is reloaded even when nothing was stored.
                 return After::ReloadForm;
             },
         .check =
             [](const Host &, const Record &r) {
                 // Either contact alone is enough to pass.
                 return empty(r.LinkManId()) && empty(r.LinkManId2()) ? QStringLiteral("请选择联系人")
                                                                      : QString();
             },
         .right = withRight(ResourceId::ManageContacts)});
    add({.code = Editor::CertificationRow,
         .section = optional,
         .title = QStringLiteral("厂商认证"),
         .style = Cell::SwitchStyle,
         .shown = field(&Record::IsVendorCertification),
         .writeBack = store(&Record::setIsVendorCertification),
         .right = withRight(ResourceId::SetVendorCertification)});
    // Checked with the sale price it is compared to.
    add({.code = Editor::LowestPriceRow,
         .section = optional,
         .title = QStringLiteral("最低售价(万元)"),
         .style = Cell::TextStyle,
         .shown = field(&Record::LowestPrice),
         .writeBack = store(&Record::setLowestPrice)});
    add({.code = Editor::ConfigurationRow,
         .section = optional,
         .title = QStringLiteral("配置"),
         .style = Cell::DetailStyle,
         .shown = [](const Host &,
                     const Record &r) { return ListingForm::configurationSummary(r.BasicSetOBJList()); },
         .picker =
             [](Host &e, Record &r) {
                 // The configuration screen needs a model id, so without one the dealer gets a
                 // toast and no screen opens.
                 if (empty(r.CarId())) {
                     e.showToast(QStringLiteral("请先选择车型"));
                     return;
                 }
                 Host *host = &e;
                 auto *configuration = new CarBasicSetViewController(r.CarId(), r.BasicSetOBJList());
                 configuration->chooseBasicSet([host](const QList<BasicSetBeanPtr> &items) {
                     host->handChoice(Editor::ConfigurationRow, QVariant::fromValue(items));
                 });
                 e.pushScreen(configuration);
             },
         .writeBack =
             [](Host &, Record &r, const QVariant &value) {
                 const auto items = value.value<QList<BasicSetBeanPtr>>();
                 // The chosen items become the stored array, and the bean list is emptied.
                 r.setBasicSet(EntityHelper::entityArrayToArray(toBeanList(items)));
                 r.setBasicSetOBJList({});
                 return After::ReloadForm;
             },
         .right = [](const Host &, const Record &r) { return !empty(r.CarName()); }});
    add({.code = Editor::ServicesRow,
         .section = optional,
         .title = QStringLiteral("特色服务"),
         .style = Cell::DetailStyle,
         .shown =
             [](const Host &, const Record &r) {
                 // The summary is built from the record's services together with the session's
                 // business list.
                 return ListingForm::servicesSummary(r.DealerBusiness(), Session::business().toArray());
             },
         .picker =
             [](Host &e, Record &r) {
                 Host *host = &e;
                 auto *services = new CarServeViewController(r.DealerBusiness());
                 services->chooseServe(
                     [host](const QString &business) { host->handChoice(Editor::ServicesRow, business); });
                 e.pushScreen(services);
             },
         .writeBack =
             [](Host &, Record &r, const QVariant &value) {
                 r.setDealerBusiness(value.toString());
                 return After::ReloadForm;
             },
         .right = withRight(ResourceId::ChooseDealerServices)});
    // Has no title, unlike every other row.
    add({.code = Editor::DescriptionRow,
         .section = Editor::DescriptionSection,
         .style = Cell::DescriptionStyle,
         .shown = field(&Record::CarIntroduction),
         .writeBack = [](Host &, Record &r, const QVariant &value) {
             r.setCarIntroduction(value.toString());
             // Returns Nothing, so storing the text asks for no redraw.
             return After::Nothing;
         }});
    return rows;
}

const QList<ListingRow> &ListingRows::all()
{
    // The table is built once, on the first call, with thread-safe initialization of the static.
    // After that every caller shares this list, so pointers from find stay valid.
    static const QList<ListingRow> rows = make();
    return rows;
}

const ListingRow *ListingRows::find(int code)
{
    const QList<ListingRow> &rows = all();
    // If two rows share a code, the first one in table order is returned. An unknown code gives
    // nullptr.
    const auto it =
        std::find_if(rows.cbegin(), rows.cend(), [code](const ListingRow &row) { return row.code == code; });
    return it == rows.cend() ? nullptr : &*it;
}

QList<int> ListingRows::codesIn(int section)
{
    QList<int> codes;
    // Codes come back in table order, which makes them the section's row order.
    for (const ListingRow &row : all()) {
        if (row.section == section)
            codes.append(row.code);
    }
    return codes;
}

QStringList ListingRows::mainCodes(bool dealerNamed)
{
    QStringList codes;
    for (const ListingRow &row : all()) {
        // With dealerNamed true every main-section row is listed. Otherwise rows marked
        // dealerNamedOnly are skipped. The codes are returned as text.
        if (row.section == CarInfoEditViewController::MainSection && (dealerNamed || !row.dealerNamedOnly))
            codes.append(QString::number(row.code));
    }
    return codes;
}
