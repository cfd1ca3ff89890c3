// The listing editor's form: its four sections, what each row shows, what a tap opens and how
// every answer is written back into the record.
#include "CarBasicSetViewController.h"
#include "CarColorViewController.h"
#include "CarInfoEditCell.h"
#include "CarInfoEditViewController.h"
#include "CarServeViewController.h"
#include "CheXingChoice.h"
#include "CheXingController.h"
#include "ChooseLinkManViewController.h"
#include "CityPickerView.h"
#include "DLImageView.h"
#include "DatePickerView.h"
#include "ListingForm.h"
#include "PinPaiController.h"
#include "TemplateController.h"
#include "core/AccountContentBean.h"
#include "core/AccountOperations.h"
#include "core/AdressListBean.h"
#include "core/ContactOperations.h"
#include "core/DefaultsKeys.h"
#include "core/EntityHelper.h"
#include "core/Session.h"
#include "core/UserContentBean.h"
#include "platform/UserDefaults.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewTree.h"
#include "shell/common/PQLabel.h"
#include "shell/common/ResourceId.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

const QString ExpiredText = QStringLiteral("已过期");
const QString ExpiredStored = QStringLiteral("1900-01");

bool readsTrue(const QString &text)
{
    return ListingForm::leadingNumber(text) != 0;
}

int styleFor(int editType)
{
    switch (editType) {
    case 1:
    case 2:
    case 4:
    case 5:
    case 201:
        return CarInfoEditCell::TextStyle;
    case 6:
    case 7:
    case 12:
    case 200:
        return CarInfoEditCell::SwitchStyle;
    case 300:
        return CarInfoEditCell::DescriptionStyle;
    default:
        return CarInfoEditCell::DetailStyle;
    }
}

QString identifierFor(int style)
{
    switch (style) {
    case CarInfoEditCell::SwitchStyle:
        return QStringLiteral("SwitchCell");
    case CarInfoEditCell::TextStyle:
        return QStringLiteral("TextfieldCell");
    case CarInfoEditCell::PhotoGridStyle:
        return QStringLiteral("ImageCell");
    case CarInfoEditCell::DescriptionStyle:
        return QStringLiteral("TextviewCell");
    default:
        return QStringLiteral("DefaultCell");
    }
}

} // namespace

// ---- sections and rows ------------------------------------------------------------------------

int CarInfoEditViewController::numberOfRows(ui::TableView *, int section)
{
    switch (section) {
    case PhotoSection:
        return 1;
    case MainSection:
        return int(m_editTypeArray.size());
    case OptionalSection:
        return 4;
    case DescriptionSection:
        return 1;
    default:
        return 0;
    }
}

int CarInfoEditViewController::editTypeAt(const ui::IndexPath &indexPath) const
{
    switch (indexPath.section) {
    case MainSection:
        return m_editTypeArray.value(indexPath.row, QStringLiteral("-1")).toInt();
    case OptionalSection:
        return 200 + indexPath.row;
    case DescriptionSection:
        return DescriptionRow;
    default:
        return -1;
    }
}

ui::IndexPath CarInfoEditViewController::indexPathOfEditType(int editType) const
{
    if (editType == DescriptionRow)
        return ui::IndexPath(DescriptionSection, 0);
    if (editType >= 200 && editType <= 203)
        return ui::IndexPath(OptionalSection, editType - 200);
    const qsizetype row = m_editTypeArray.indexOf(QString::number(editType));
    return row < 0 ? ui::IndexPath() : ui::IndexPath(MainSection, int(row));
}

qreal CarInfoEditViewController::heightForRow(ui::TableView *, const ui::IndexPath &indexPath)
{
    switch (indexPath.section) {
    case PhotoSection:
        return CarInfoEditCell::photoRowHeight(m_imageEditArray);
    case DescriptionSection:
        return 160;
    default:
        return 44;
    }
}

qreal CarInfoEditViewController::heightForHeader(ui::TableView *, int section)
{
    return section == PhotoSection ? 40 : 30;
}

QWidget *CarInfoEditViewController::viewForHeader(ui::TableView *, int section)
{
    static const QStringList titles{QStringLiteral("  添加照片："), QStringLiteral("  主要信息："),
                                    QStringLiteral("  选填内容："), QStringLiteral("  车主描述：")};
    auto *label = new PQLabel(QRectF(0, 0, 320, section == PhotoSection ? 40 : 30));
    label->setTextColor(Qt::darkGray);
    label->setFont(ui::Fonts::system(15));
    label->setText(titles.value(section));
    return label;
}

ui::TableViewCell *CarInfoEditViewController::cellForRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    const int editType = editTypeAt(indexPath);
    const int style =
        indexPath.section == PhotoSection ? int(CarInfoEditCell::PhotoGridStyle) : styleFor(editType);
    auto *cell = qobject_cast<CarInfoEditCell *>(table->dequeueReusableCell(identifierFor(style)));
    if (!cell)
        cell = new CarInfoEditCell(style, identifierFor(style));
    if (indexPath.section == PhotoSection) {
        cell->addImage([this](ui::Button *) { showActionSheet(); });
    } else {
        if (cell->textLabel())
            cell->textLabel()->setText(ListingForm::title(editType));
        cell->setEditType(editType);
        if (ui::TextField *field = cell->textField()) {
            const bool decimal = editType != ModelNameRow;
            field->setKeyboardType(decimal ? ui::TextField::KeyboardType::DecimalPad
                                           : ui::TextField::KeyboardType::Default);
        }
    }
    cell->setEnableSelect(true);
    if (cell->detailTextLabel())
        cell->detailTextLabel()->setText(QString());
    if (cell->detailBgView())
        cell->detailBgView()->hide();
    setCellDataWithCell(cell, indexPath);
    const bool lastRow = (indexPath.section == MainSection && indexPath.row == m_editTypeArray.size() - 1) ||
                         (indexPath.section == OptionalSection && indexPath.row == 3);
    if (cell->lineView())
        cell->lineView()->setHidden(lastRow);
    // A reused cell lays its title out for what it shows now (with or without the hint line).
    cell->layoutSubviews();
    return cell;
}

// ---- what a row shows -------------------------------------------------------------------------

bool CarInfoEditViewController::isRowSelectable(int editType) const
{
    if (!m_carInfo)
        return false;
    switch (editType) {
    case PlateCityRow:
    case LicensedTimeRow:
    case ExamineRow:
    case InsuranceRow:
    case FullCardsRow:
        return readsTrue(m_carInfo->Islicensed());
    case LinkManRow:
        return hasRight(ResourceId::ManageContacts);
    case CertificationRow:
        return hasRight(ResourceId::SetVendorCertification);
    case ConfigurationRow:
        return !IsEmptyValue(m_carInfo->CarName());
    case ServicesRow:
        return hasRight(ResourceId::ChooseDealerServices);
    default:
        return true;
    }
}

QString CarInfoEditViewController::contactText() const
{
    return ListingForm::contactText(m_carInfo->LinkManName(), m_carInfo->LinkManName2());
}

QString CarInfoEditViewController::shownValue(int editType) const
{
    const CarMoreDeatilBean &r = *m_carInfo;
    switch (editType) {
    case ModelRow:
        return m_diyCheXing ? QStringLiteral("新建车型") : r.CarName();
    case ModelNameRow:
        return r.CarName();
    case ExhaustRow:
        return r.Exhaust();
    case GearBoxRow:
        return r.GearBoxType();
    case MileageRow:
        return r.DrivingMileage();
    case PriceRow:
        return r.SalePrice();
    case TransferFeeRow:
        return r.IsIncTransFee();
    case LicensedRow:
        return r.Islicensed();
    case PlateCityRow:
        return r.LicenseCityName();
    case LicensedTimeRow:
        return r.LicensedTime();
    case ExamineRow:
        return r.ExamineExpireDate();
    case InsuranceRow:
        return r.InsuranceExpireDate();
    case FullCardsRow:
        return r.IsFullCards();
    case ColorRow:
        return r.Color();
    case InnerColorRow:
        return r.InnerColor();
    case MaintainRow:
        return ListingForm::maintenanceTitle(r.MaintainRecord());
    case PurposeRow:
        return ListingForm::purposeTitle(r.CarPurpose());
    case LinkManRow:
        return contactText();
    case CertificationRow:
        return r.IsVendorCertification();
    case LowestPriceRow:
        return r.LowestPrice();
    case ConfigurationRow:
        return ListingForm::configurationSummary(r.BasicSetOBJList());
    case ServicesRow:
        return ListingForm::servicesSummary(r.DealerBusiness(), Session::business().toArray());
    case DescriptionRow:
        return r.CarIntroduction();
    default:
        return QString();
    }
}

void CarInfoEditViewController::applyDefaults()
{
    if (!m_carInfo)
        return;
    CarMoreDeatilBean &r = *m_carInfo;
    if (r.LicenseCityName().isNull()) {
        const auto account = AccountContentBean::getDate();
        if (account) {
            r.setLicenseCityName(account->CityName());
            r.setLicenseCityId(account->CityId());
        }
    }
    if (r.ExamineExpireDate() == ExpiredStored)
        r.setExamineExpireDate(ExpiredText);
    if (r.InsuranceExpireDate() == ExpiredStored)
        r.setInsuranceExpireDate(ExpiredText);
    if (IsEmptyValue(r.InnerColor()))
        r.setInnerColor(QStringLiteral("浅"));
    if (r.MaintainRecord().isNull())
        r.setMaintainRecord(QStringLiteral("2"));
    if (r.CarPurpose().isNull())
        r.setCarPurpose(QStringLiteral("0"));
    if (contactText().isEmpty())
        readRememberedContacts();
    if (r.IsVendorCertification() != QLatin1String("1"))
        r.setIsVendorCertification(QStringLiteral("0"));
    const int services = int(Session::business().toArray().size());
    if (r.DealerBusiness().size() < services)
        r.setDealerBusiness(ListingForm::paddedBusiness(r.DealerBusiness(), services));
}

void CarInfoEditViewController::setCellDataWithCell(CarInfoEditCell *cell, const ui::IndexPath &indexPath)
{
    if (indexPath.section == PhotoSection) {
        cell->setData(m_imageEditArray);
        cell->chooseImage(
            [this](DLImageView *thumb) { imageSelect(ui::tag(thumb) - CarInfoEditCell::PhotoTagBase); });
        return;
    }
    const int editType = editTypeAt(indexPath);
    applyDefaults();
    cell->setData(shownValue(editType));
    if (editType == PriceRow)
        cell->setDetailTitle(QStringLiteral("本地同款价:%1")
                                 .arg(m_priceRange.isEmpty() ? QStringLiteral("--") : m_priceRange));
    if (editType == DescriptionRow) {
        cell->addTextToTextView([this](int which) {
            hideKeyBoard();
            if (which == 0 || which == 1)
                loadTemplate(which);
        });
    }
    cell->infoChange([this, editType](const QString &text) { writeBack(editType, text); });
    const bool selectable = isRowSelectable(editType);
    if (!selectable)
        cell->setEnableSelect(false);
}

// ---- write-backs --------------------------------------------------------------------------------

void CarInfoEditViewController::writeBack(int editType, const QVariant &value)
{
    CarMoreDeatilBean &r = *m_carInfo;
    const QString text = value.toString();
    switch (editType) {
    case ModelRow:
        chooseCheXing(CheXingChoice::fromVariant(value));
        return;
    case ModelNameRow:
        r.setCarName(text);
        break;
    case ExhaustRow:
        r.setExhaust(text);
        break;
    case GearBoxRow:
        r.setGearBoxType(text);
        break;
    case MileageRow:
        r.setDrivingMileage(text);
        break;
    case PriceRow:
        r.setSalePrice(text);
        break;
    case TransferFeeRow:
        r.setIsIncTransFee(text);
        break;
    case LicensedRow: {
        r.setIslicensed(text);
        // Cleared to "no value", so the dealership's city comes back as the plate city.
        r.setLicenseCityId(QString());
        r.setLicenseCityName(QString());
        r.setLicensedTime(QString());
        r.setExamineExpireDate(QString());
        r.setInsuranceExpireDate(QString());
        r.setIsFullCards(readsTrue(text) ? QStringLiteral("1") : QStringLiteral("0"));
        dataTableViewReload();
        return;
    }
    case PlateCityRow: {
        const QVariantMap city = value.toMap();
        r.setLicenseCityId(city.value(QStringLiteral("city_Id")).toString());
        r.setLicenseCityName(city.value(QStringLiteral("city_Name")).toString());
        break;
    }
    case LicensedTimeRow:
        r.setLicensedTime(text);
        break;
    case ExamineRow:
        r.setExamineExpireDate(text);
        break;
    case InsuranceRow:
        r.setInsuranceExpireDate(text);
        break;
    case FullCardsRow:
        r.setIsFullCards(text);
        break;
    case ColorRow:
        r.setColor(text);
        break;
    case InnerColorRow:
        r.setInnerColor(text);
        break;
    case MaintainRow: {
        const QString stored = ListingForm::maintenanceValue(text);
        if (!stored.isNull())
            r.setMaintainRecord(stored);
        break;
    }
    case PurposeRow: {
        const QString stored = ListingForm::purposeValue(text);
        if (!stored.isNull())
            r.setCarPurpose(stored);
        break;
    }
    case LinkManRow: {
        const auto contacts = value.value<QList<AdressListBeanPtr>>();
        if (contacts.size() == 1 || contacts.size() == 2) {
            r.setLinkManId(contacts.at(0)->DVLId());
            r.setLinkManName(contacts.at(0)->LinkmanName());
            r.setLinkManId2(contacts.size() == 2 ? contacts.at(1)->DVLId() : QStringLiteral(""));
            r.setLinkManName2(contacts.size() == 2 ? contacts.at(1)->LinkmanName() : QStringLiteral(""));
            QJsonArray remembered;
            for (const AdressListBeanPtr &c : contacts)
                remembered.append(QJsonObject{{QStringLiteral("linkmanid"), c->DVLId()},
                                              {QStringLiteral("linkmanname"), c->LinkmanName()}});
            setDefaultLinkManArray(remembered);
        }
        dataTableViewReload();
        return;
    }
    case CertificationRow:
        r.setIsVendorCertification(text);
        break;
    case LowestPriceRow:
        r.setLowestPrice(text);
        break;
    case ConfigurationRow: {
        const auto items = value.value<QList<BasicSetBeanPtr>>();
        r.setBasicSet(EntityHelper::entityArrayToArray(toBeanList(items)));
        r.setBasicSetOBJList({});
        dataTableViewReload();
        return;
    }
    case ServicesRow:
        r.setDealerBusiness(text);
        dataTableViewReload();
        return;
    case DescriptionRow:
        r.setCarIntroduction(text);
        return;
    default:
        return;
    }
    // Show the stored value again.
    if (CarInfoEditCell *cell = cellForEditType(editType)) {
        if (cell->carInfoEditCellStyle() == CarInfoEditCell::DetailStyle)
            cell->setData(shownValue(editType));
    }
}

void CarInfoEditViewController::chooseCheXing(const CheXingChoice &choice)
{
    CarMoreDeatilBean &r = *m_carInfo;
    if (choice.isDealerNamed()) {
        setDIYCheXing(true);
        r.setCarName(QStringLiteral(""));
    } else if (choice.pinpai().isEmpty()) {
        r.setCarId(choice.modelId());
        r.setCarName(choice.modelName());
    } else if (choice.kind() == CheXingChoice::Kind::Full) {
        r.setMasterBrandId(choice.brandId());
        r.setCarSerialId(choice.seriesId());
        r.setCarId(choice.modelId());
        r.setCarName(choice.modelName());
        setDIYCheXing(false);
    }
    dataTableViewReload();
}

CarInfoEditCell *CarInfoEditViewController::cellForEditType(int editType) const
{
    const ui::IndexPath ip = indexPathOfEditType(editType);
    return ip.isValid() && m_table ? qobject_cast<CarInfoEditCell *>(m_table->cellForRow(ip)) : nullptr;
}

void CarInfoEditViewController::handChoice(int editType, const QVariant &value)
{
    if (!m_carInfo)
        return;
    writeBack(editType, value);
}

// ---- remembered contacts ------------------------------------------------------------------------

QString CarInfoEditViewController::defaultLinkManKey()
{
    const auto user = UserContentBean::getDate();
    return (user ? user->UserName() : QString()) + DefaultsKeys::RememberedContactsSuffix;
}

QJsonArray CarInfoEditViewController::defaultLinkManArray()
{
    return UserDefaults::standardUserDefaults().arrayForKey(defaultLinkManKey());
}

void CarInfoEditViewController::setDefaultLinkManArray(const QJsonArray &contacts)
{
    UserDefaults::standardUserDefaults().setObject(contacts, defaultLinkManKey());
}

void CarInfoEditViewController::readRememberedContacts()
{
    const QJsonArray remembered = defaultLinkManArray();
    CarMoreDeatilBean &r = *m_carInfo;
    auto idOf = [&](int i) {
        return remembered.at(i).toObject().value(QStringLiteral("linkmanid")).toVariant().toString();
    };
    auto nameOf = [&](int i) {
        return remembered.at(i).toObject().value(QStringLiteral("linkmanname")).toString();
    };
    if (remembered.size() == 1) {
        r.setLinkManId(idOf(0));
        r.setLinkManName(nameOf(0));
        r.setLinkManId2(QStringLiteral(""));
        r.setLinkManName2(QStringLiteral(""));
    } else if (remembered.size() == 2) {
        r.setLinkManId(idOf(0));
        r.setLinkManName(nameOf(0));
        r.setLinkManId2(idOf(1));
        r.setLinkManName2(nameOf(1));
    }
}

// ---- taps ------------------------------------------------------------------------------------

void CarInfoEditViewController::didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    hidePicker();
    table->deselectRow(indexPath);
    if (!m_carInfo)
        return;
    const int editType = editTypeAt(indexPath);
    if (indexPath.section == PhotoSection || indexPath.section == DescriptionSection)
        return;
    if (!isRowSelectable(editType))
        return;
    CarMoreDeatilBean &r = *m_carInfo;
    switch (editType) {
    case ModelRow: {
        auto chosen = [this](const CheXingChoice &choice) {
            m_carInfo->setBasicSet(QJsonArray());
            m_carInfo->setBasicSetOBJList({});
            handChoice(ModelRow, choice.toVariant());
            loadPriceRange();
        };
        CataloguePicker *picker = nullptr;
        if (m_canChangeCarPinPai) {
            picker = new PinPaiController;
        } else {
            picker = new CheXingController(r.CarSerialId());
        }
        picker->chooseCheXing(chosen);
        pushScreen(picker);
        return;
    }
    case GearBoxRow:
    case InnerColorRow:
    case MaintainRow:
    case PurposeRow: {
        auto *picker = new KXPickerView;
        QVariantList rows;
        for (const QString &option : ListingForm::options(editType))
            rows.append(option);
        picker->setDataArray(rows);
        picker->setTitle(ListingForm::title(editType));
        if (editType == MaintainRow)
            picker->setSelectedRow(ListingForm::pickerRow(editType, r.MaintainRecord()));
        else if (editType == PurposeRow)
            picker->setSelectedRow(ListingForm::pickerRow(editType, r.CarPurpose()));
        showPicker(picker, editType);
        return;
    }
    case PlateCityRow:
        openCityPicker(editType);
        return;
    case LicensedTimeRow:
    case ExamineRow:
    case InsuranceRow: {
        DatePickerView *picker = nullptr;
        if (editType == LicensedTimeRow)
            picker = new DatePickerView(r.LicensedTime(), 1994, 0);
        else if (editType == ExamineRow)
            picker = new DatePickerView(r.ExamineExpireDate(), 0, 6);
        else
            picker = new DatePickerView(r.InsuranceExpireDate(), 0, 5);
        picker->setTitle(ListingForm::title(editType));
        showPicker(picker, editType);
        return;
    }
    case ColorRow: {
        auto *colours = new CarColorViewController;
        colours->chooseColor([this](const QString &colour) { handChoice(ColorRow, colour); });
        pushScreen(colours);
        return;
    }
    case LinkManRow: {
        auto *contacts = new ChooseLinkManViewController(r.LinkManId(), r.LinkManId2());
        contacts->chooseLinkMan([this](const QList<AdressListBeanPtr> &chosen) {
            handChoice(LinkManRow, QVariant::fromValue(chosen));
        });
        pushScreen(contacts);
        return;
    }
    case ConfigurationRow: {
        if (IsEmptyValue(r.CarId())) {
            showToast(QStringLiteral("请先选择车型"));
            return;
        }
        auto *configuration = new CarBasicSetViewController(r.CarId(), r.BasicSetOBJList());
        configuration->chooseBasicSet([this](const QList<BasicSetBeanPtr> &items) {
            handChoice(ConfigurationRow, QVariant::fromValue(items));
        });
        pushScreen(configuration);
        return;
    }
    case ServicesRow: {
        auto *services = new CarServeViewController(r.DealerBusiness());
        services->chooseServe([this](const QString &business) { handChoice(ServicesRow, business); });
        pushScreen(services);
        return;
    }
    default:
        return;
    }
}

void CarInfoEditViewController::showPicker(KXPickerView *picker, int editType)
{
    hidePicker();
    m_pickerview = picker;
    picker->chooseData([this, editType](const QVariant &item) { handChoice(editType, item); });
    ui::addSubview(view(), picker);
    picker->hidden(false);
}

void CarInfoEditViewController::openCityPicker(int editType)
{
    auto open = [this, editType] {
        auto *picker = new CityPickerView;
        picker->setCityArray(m_cityArray);
        picker->setTitle(ListingForm::title(editType));
        showPicker(picker, editType);
    };
    m_cityArray = CityPickerView::storedCityArray();
    if (!m_cityArray.isEmpty()) {
        open();
        return;
    }
    showLoadingView(QStringLiteral("获取城市列表中"), true);
    AccountOperations::getTall(
        [this, open](const Result<void> &result) {
            dismissLoadingView();
            m_cityArray = CityPickerView::storedCityArray();
            if (result && !m_cityArray.isEmpty())
                open();
            else
                showToast(QStringLiteral("获取城市列表失败"));
        },
        this);
}

void CarInfoEditViewController::loadTemplate(int which)
{
    showLoadingView(QStringLiteral("加载数据中"), true);
    ContactOperations::getdestpl(
        [this, which](const Result<QString> &result) {
            dismissLoadingView();
            if (!result) {
                showToast(result.message());
                return;
            }
            if (which == 0) {
                m_carInfo->setCarIntroduction(result.value());
                dataTableViewReload();
                return;
            }
            auto *templates = new TemplateController;
            templates->setCurrentText(result.value());
            QPointer<CarInfoEditViewController> self(this);
            templates->addTextToTextView([self](const QString &text) {
                if (!self)
                    return;
                self->m_carInfo->setCarIntroduction(text);
                self->dataTableViewReload();
            });
            pushScreen(templates);
        },
        this);
}
