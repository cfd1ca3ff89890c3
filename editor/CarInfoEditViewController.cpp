// The listing editor: entry, screen set-up, loading (new, from the service, from an outbox row)
// and leaving.
#include "CarInfoEditViewController.h"
#include "CarInfoEditCell.h"
#include "ListingRows.h"

#include "core/CarDBControl.h"
#include "core/EntityHelper.h"
#include "core/ListingOperations.h"
#include "core/ListingState.h"
#include "core/OutboxStore.h"
#include "screens/Toast.h"
#include "ui/AfterPaint.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/ViewTree.h"

CarInfoEditViewController::CarInfoEditViewController(const ListingRef &listing, ListingState carStatus,
                                                     QObject *parent)
    : UIBaseViewController(parent), m_listing(listing), m_carStatus(carStatus)
{
    setHidesBottomBarWhenPushed(true);
    connectPhotos();
}

CarInfoEditViewController::~CarInfoEditViewController()
{
    // The files prepared for a send that did not go through serve nothing once the dealer left.
    m_preparation.discardUnnamed();
}

void CarInfoEditViewController::viewDidLoad()
{
    UIBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("车源详情"));
    m_photos->clear();
    setDIYCheXing(false);
    m_priceRange.clear();
    m_canChangeCarPinPai = true;
    ui::View *v = view();
    v->resize(v->width(), v->height() - ui::NavigationBar::Height);
    setupBarButtons();
    subViewsInit();
    loadCarInfo();
}

void CarInfoEditViewController::viewWillAppear(bool animated)
{
    UIBaseViewController::viewWillAppear(animated);
    // Back from a picker or an option list: show what it wrote.
    if (m_loaded && m_table && m_table->isVisible())
        m_table->reloadData();
}

void CarInfoEditViewController::viewDidAppear(bool animated)
{
    UIBaseViewController::viewDidAppear(animated);
    // An automatic publish whose photos came while a screen covered the editor (one the dealer did
    // not open from the form: that calls it off) goes out now.
    if (m_upDataWhenLoadFinish && m_loaded)
        dataTableViewReload();
}

void CarInfoEditViewController::setupBarButtons()
{
    const bool upload = m_carStatus == ListingState::Expired || m_carStatus == ListingState::Problem ||
                        m_carStatus == ListingState::InReview;
    m_publishButton = createButtonWithImage(upload ? QStringLiteral("Cshangchuan") : QStringLiteral("Cfabu"),
                                            QString(), QString(), [this] { updataButtonPressed(); });
    m_publishButton->setFrame(QRectF(0, 0, 31, 31));
    m_publishButton->setObjectName(QStringLiteral("publishButton"));
    QList<ui::BarButtonItem *> items{new ui::BarButtonItem(m_publishButton, navigationItem())};
    if (m_carStatus == ListingState::None || m_carStatus == ListingState::Draft) {
        m_saveButton = createButtonWithImage(QStringLiteral("Cbaocun"), QString(), QString(),
                                             [this] { saveButtonPressed(); });
        m_saveButton->setFrame(QRectF(0, 0, 31, 31));
        m_saveButton->setObjectName(QStringLiteral("saveButton"));
        items.append(new ui::BarButtonItem(m_saveButton, navigationItem()));
    }
    navigationItem()->setRightBarButtonItems(items);
}

void CarInfoEditViewController::subViewsInit()
{
    m_table = new ui::TableView(QRectF(view()->rect()), ui::TableView::Grouped);
    m_table->setObjectName(QStringLiteral("DataTableview"));
    m_table->setBackgroundColor(Qt::transparent);
    m_table->setSeparatorStyle(ui::TableView::SeparatorNone);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    ui::addSubview(view(), m_table);
    connect(m_table, &ui::ScrollView::willBeginDragging, this, [this] {
        hideKeyBoard();
        hidePicker();
    });
}

void CarInfoEditViewController::loadCarInfo()
{
    if (m_listing.id().isEmpty()) {
        m_carInfo = CarMoreDeatilBeanPtr::create();
        panduanCarPinpai();
        m_carInfo->setIsNewCarInfo(QStringLiteral("1"));
        m_carInfo->setIslicensed(QStringLiteral("0"));
        m_carInfo->setIsVendorCertification(QStringLiteral("0"));
        m_carInfo->setIsFullCards(QStringLiteral("0"));
        recordLoaded();
        m_table->reloadData();
        formDrawn();
        checkLoadFinished();
        return;
    }
    m_table->hide();
    if (opensOutboxRow())
        loadFromOutbox();
    else
        loadFromService();
}

void CarInfoEditViewController::loadFromOutbox()
{
    // Read on the outbox's database thread.
    OutboxStore::loadRow(m_listing.outboxRowId(), this, [this](const Result<CarMoreDeatilBeanPtr> &loaded) {
        outboxRowLoaded(loaded ? loaded.value() : CarMoreDeatilBeanPtr());
    });
}

void CarInfoEditViewController::outboxRowLoaded(CarMoreDeatilBeanPtr row)
{
    if (!row) {
        // The row was sent or removed meanwhile (or could not be read): nothing to edit.
        showToast(QStringLiteral("获取车源详情失败"));
        return;
    }
    row->setPicOBJList({});
    row->setBasicSetOBJList({});
    row->setPicList(EntityHelper::JSONValue(row->PicListStr()));
    row->setBasicSet(EntityHelper::JSONValue(row->BasicSetStr()));
    m_carInfo = row;
    m_table->show();
    panduanCarPinpai();
    if (m_carInfo->CarId() == QLatin1String("0"))
        setDIYCheXing(true);
    recordLoaded();
    // The row keeps its photos as files on the phone.
    getImageArray();
    loadPriceRange();
    m_table->reloadData();
    formDrawn();
}

void CarInfoEditViewController::loadFromService()
{
    const LoadingWait wait = showLoadingViewAfterAFrame(QStringLiteral("获取车源详情中"));
    ListingOperations::GetCarDetail(
        m_listing.serviceId(),
        [this, wait](const Result<CarMoreDeatilBeanPtr> &result) {
            dismissLoadingView(wait);
            const CarMoreDeatilBeanPtr record = result ? result.value() : CarMoreDeatilBeanPtr();
            if (!record) {
                showToast(QStringLiteral("获取车源详情失败"));
                return;
            }
            m_carInfo = record;
            panduanCarPinpai();
            m_table->show();
            if (m_carInfo->CarId() == QLatin1String("0"))
                setDIYCheXing(true);
            recordLoaded();
            loadPriceRange();
            // The listing's photos: their downloads start and the form is laid out once.
            getImageArray();
            if (m_carInfo->PicOBJList().isEmpty()) {
                if (m_carInfo->PictureFilePathStr().isEmpty() && m_upDataWhenLoadFinish)
                    dataTableViewReload();
                else
                    m_table->reloadData();
            }
            formDrawn();
        },
        this);
}

void CarInfoEditViewController::recordLoaded()
{
    m_loaded = true;
    applyDefaults();
}

void CarInfoEditViewController::formDrawn()
{
    if (m_formSignalled || !m_loaded)
        return;
    m_formSignalled = true;
    Q_EMIT formShown();
}

void CarInfoEditViewController::checkPhotosShown()
{
    if (m_shownSignalled || !m_loaded)
        return;
    if (!m_photos->allShown())
        return;
    m_shownSignalled = true;
    Q_EMIT photosShown();
    // The whole photos are decoded once the grid's frame is on screen.
    ui::afterNextPaint(view(), m_photos, [photos = m_photos] { photos->loadWholePhotos(); });
}

void CarInfoEditViewController::checkLoadFinished()
{
    if (m_loadSignalled || !m_loaded || m_photos->pendingLoads() > 0)
        return;
    checkPhotosShown();
    m_loadSignalled = true;
    Q_EMIT loadFinished();
}

void CarInfoEditViewController::setDIYCheXing(bool on)
{
    m_diyCheXing = on;
    if (on) {
        if (m_carInfo) {
            m_carInfo->setMasterBrandId(QStringLiteral("-1"));
            m_carInfo->setCarSerialId(QStringLiteral("-1"));
            m_carInfo->setCarId(QStringLiteral("0"));
        }
        m_editTypeArray = ListingRows::mainCodes(true);
    } else {
        if (m_carInfo) {
            m_carInfo->setExhaust(QStringLiteral(""));
            m_carInfo->setGearBoxType(QStringLiteral(""));
        }
        m_editTypeArray = ListingRows::mainCodes(false);
    }
}

void CarInfoEditViewController::panduanCarPinpai()
{
    const CarMoreDeatilBean &r = *m_carInfo;
    m_canChangeCarPinPai = IsEmptyValue(r.MasterBrandId()) || IsEmptyValue(r.CarSerialId()) ||
                           r.MasterBrandId() == QLatin1String("-1") ||
                           r.CarSerialId() == QLatin1String("-1") || r.CarId() == QLatin1String("0");
}

void CarInfoEditViewController::loadPriceRange()
{
    m_priceRange.clear();
    if (!m_carInfo || IsEmptyValue(m_carInfo->CarId()))
        return;
    const QString carId = m_carInfo->CarId();
    ++m_priceRequests;
    ListingOperations::GetPriceByCarIdAndCity(
        carId,
        [this, carId](const Result<QString> &result) {
            --m_priceRequests;
            // The price of a model the dealer has since changed is not this listing's.
            if (!m_carInfo || m_carInfo->CarId() != carId)
                return;
            if (result)
                m_priceRange = result.value();
            // Only the price row shows it (an automatic publish still goes through the whole
            // refresh; a row out of sight shows it when it comes into sight).
            if (m_upDataWhenLoadFinish || !m_loaded) {
                dataTableViewReload();
                return;
            }
            if (CarInfoEditCell *cell = cellForEditType(PriceRow))
                setCellDataWithCell(cell, indexPathOfEditType(PriceRow));
        },
        this);
}

void CarInfoEditViewController::onBack()
{
    // The back control stays: a refused draft save must leave the dealer a way back.
    if (m_isNewCar && m_carInfo && !IsEmptyValue(m_carInfo->CarId())) {
        auto *alert = new ui::AlertView(QString(), QStringLiteral("您已选择车型，是否保存草稿？"),
                                        QStringLiteral("取消 "), {QStringLiteral("确定")});
        alert->setTag(LeaveAlertTag);
        QPointer<CarInfoEditViewController> self(this);
        alert->show(view(), [self](int index) {
            if (!self)
                return;
            if (index == 1)
                self->saveButtonPressed();
            else
                self->back();
        });
        return;
    }
    back();
}

void CarInfoEditViewController::popBack()
{
    ui::NavigationController *nav = navigationController();
    if (!nav)
        return;
    const QList<ui::ViewController *> stack = nav->viewControllers();
    const qsizetype at = stack.indexOf(this);
    // The send ended while the editor may be covered (a picker pushed over it): the editor leaves
    // with whatever lies over it, never only the screen on top.
    if (at <= 0)
        return;
    ui::ViewController *below = stack.at(at - 1);
    // The listing detail shows the listing as it was: skip it.
    if (below->inherits("CarInfoViewController") && at > 1)
        below = stack.at(at - 2);
    nav->popToViewController(below, true);
}

void CarInfoEditViewController::keyboardWillShow(const QRect &keyboardFrame)
{
    UIBaseViewController::keyboardWillShow(keyboardFrame);
    hidePicker();
}

void CarInfoEditViewController::hidePicker()
{
    if (m_pickerview)
        m_pickerview->hidden(true);
}

void CarInfoEditViewController::showToast(const QString &text)
{
    Toast::makeToast(view(), text);
}

void CarInfoEditViewController::pushScreen(ui::ViewController *screen)
{
    if (ui::NavigationController *nav = navigationController())
        nav->pushViewController(screen, true);
    else
        delete screen;
}
