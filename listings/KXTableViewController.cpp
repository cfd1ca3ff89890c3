#include "KXTableViewController.h"

#include "OutboxSender.h"

#include "core/CarDBControl.h"
#include "core/EdReq.h"
#include "core/ListReloadVersion.h"
#include "core/ListingOperations.h"
#include "core/ListingState.h"
#include "core/OutboxStore.h"
#include "platform/Settings.h"
#include "platform/ShareClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewTree.h"
#include "shell/common/Color16.h"
#include "shell/common/PQLabel.h"
#include "shell/common/Toast.h"

#include <algorithm>

namespace {

QList<CarListBeanPtr> listRows(const BeanList &rows)
{
    return beanListCast<CarListBean>(rows);
}

} // namespace

KXTableViewController::KXTableViewController(int carStatus, QObject *parent)
    : UIBaseViewController(parent), m_carStatus(carStatus)
{
    connect(OutboxSender::forState(carStatus), &OutboxSender::sendFinished, this,
            [this](const QString &, const QVariant &result, bool succ) { sendFinished(result, succ); });
}

KXTableViewController::~KXTableViewController() = default;

void KXTableViewController::viewDidLoad()
{
    UIBaseViewController::viewDidLoad();
    m_VCLoadFinish = false;
    m_isFirstAppear = true;
    m_pageIndex = 1;
    m_carListArray.clear();

    ui::View *v = view();
    v->resize(v->width(), v->height() - ui::NavigationBar::Height);
    m_table = new ui::TableView(QRectF(v->rect()), ui::TableView::Plain);
    m_table->setObjectName(QStringLiteral("ListTableView"));
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->setBackgroundColor(Qt::white);
    m_table->setSeparatorStyle(ui::TableView::SeparatorNone);
    ui::addSubview(v, m_table);
    connect(m_table, &ui::ScrollView::willBeginDragging, this, [this] { pageTableViewHidden(); });

    m_VCLoadFinish = true;
    addPullToRefresh();
}

void KXTableViewController::viewWillAppear(bool animated)
{
    UIBaseViewController::viewWillAppear(animated);
    const quint64 version = ListReloadVersion::current();
    if (m_isFirstAppear || version != m_seenVersion) {
        m_seenVersion = version;
        m_pageIndex = 1;
        LoadDataList(1, true);
        m_isFirstAppear = false;
    }
    updateBarItems();
}

void KXTableViewController::updateBarItems()
{
    ui::ViewController *pager = parentViewController();
    if (!pager)
        return;
    pager->navigationItem()->setRightBarButtonItems(makeRightBarItems());
}

// ---- loading -------------------------------------------------------------------------------

void KXTableViewController::LoadDataList(int page, bool refresh)
{
    Q_UNUSED(refresh) // every caller asks for the scroll to the top
    if (!m_VCLoadFinish)
        return;
    page = qMax(1, page);
    showLoadingViewAfterAFrame(QStringLiteral("获取车源信息中"));
    const int serial = ++m_loadSerial;
    ++m_loadsInFlight;
    QPointer<KXTableViewController> self(this);
    ListingOperations::getCarList(
        m_carStatus, page,
        [self, serial, page](const QVariant &result, bool succ) {
            if (self)
                self->loadFinished(serial, page, result, succ);
        },
        this);
}

void KXTableViewController::loadFinished(int serial, int page, const QVariant &result, bool succ)
{
    --m_loadsInFlight;
    if (m_loadsInFlight == 0)
        dismissLoadingView();
    // A load started later has been shown already: this one is out of date.
    if (serial < m_appliedSerial)
        return;
    m_appliedSerial = serial;

    const EdReqPtr reply = succ ? result.value<EdReqPtr>() : EdReqPtr();
    if (!reply) {
        m_showingPlaceholder = true;
        noInfoViewInit(NoInfoNetworkFailure);
        if (m_table)
            m_table->reloadData();
        Q_EMIT pageLoaded(page, false);
        return;
    }

    // Deleting the last row of the last page leaves that page empty: show the last page left.
    if (page > 1 && reply->dataArray().isEmpty() && reply->pageCount() < page && serial == m_loadSerial) {
        m_pageIndex = qMax(1, reply->pageCount());
        LoadDataList(m_pageIndex, true);
        return;
    }

    m_submiting = listRows(reply->SubmitingDbArray());
    m_submit = listRows(reply->SubmitDbArray());
    m_submitFail = listRows(reply->SubmitFailDbArray());
    m_intnet = listRows(reply->dataArray());
    m_pageCount = reply->pageCount();

    if (m_submiting.isEmpty())
        OutboxSender::forState(m_carStatus)->offer(m_submit);

    m_carListArray.clear();
    if (page == 1)
        configPageOneDate();
    else
        m_carListArray = m_intnet;

    pageTableViewHidden();
    auto *footer = new FooterPageView;
    footer->setPageNumber(m_pageIndex, m_pageCount);
    footer->setDelegate(this);
    m_footer = footer;
    m_table->setTableFooterView(footer);

    ListTableViewReloadData();
    if (!m_carListArray.isEmpty())
        m_table->scrollToRow(ui::IndexPath(0, 0), ui::TableView::PositionTop, false);
    Q_EMIT pageLoaded(page, true);
}

void KXTableViewController::configPageOneDate()
{
    EdReq page;
    BeanList submiting, submit, fail, server;
    for (const auto &r : std::as_const(m_submiting))
        submiting.append(r);
    for (const auto &r : std::as_const(m_submit))
        submit.append(r);
    for (const auto &r : std::as_const(m_submitFail))
        fail.append(r);
    for (const auto &r : std::as_const(m_intnet))
        server.append(r);
    page.setSubmitingDbArray(submiting);
    page.setSubmitDbArray(submit);
    page.setSubmitFailDbArray(fail);
    page.setDataArray(server);
    m_carListArray = ListingOperations::mergedPageOneRows(page);
}

void KXTableViewController::ListTableViewReloadData()
{
    // An empty page keeps its table (with pull-to-refresh and the paging footer) under the
    // placeholder, so the dealer can always try again.
    m_showingPlaceholder = m_carListArray.isEmpty();
    noInfoViewInit(m_showingPlaceholder ? NoInfoNothingFound : NoInfoNone);
    m_table->show();
    m_table->reloadData();
}

void KXTableViewController::noInfoViewInit(int kind)
{
    if (m_noInfoView) {
        ui::removeFromSuperview(m_noInfoView);
        m_noInfoView->deleteLater();
        m_noInfoView = nullptr;
    }
    if (kind == NoInfoNone)
        return;
    auto *placeholder = new ui::View(QRectF(0, 90, 320, 140));
    placeholder->setObjectName(QStringLiteral("NoInfoView"));
    // Drags reach the table beneath, whose pull-to-refresh loads again.
    placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *image = new ui::ImageView(placeholder);
    QString text;
    if (kind == NoInfoNothingFound) {
        image->setFrame(QRectF(0, 0, 320, 118));
        image->setImageNamed(QStringLiteral("img_error_noinfo"));
        text = QStringLiteral("抱歉~没有找到相关的内容哦~");
    } else if (kind == NoInfoNetworkFailure) {
        image->setFrame(QRectF(115, 19, 90, 90));
        image->setImageNamed(QStringLiteral("errorImage"));
        text = QStringLiteral("网络好像有问题哦!~");
    }
    auto *label = new PQLabel(QRectF(0, 118, 320, 55), placeholder);
    placeholder->resize(320, 118 + 55);
    label->setNumberOfLines(3);
    label->setTextColor(colorWithInt(0xff999999));
    label->setTextAlignment(Qt::AlignHCenter);
    label->setFont(ui::Fonts::system(16));
    label->setText(text);
    ui::addSubview(view(), placeholder);
    placeholder->raise();
    m_noInfoView = placeholder;
}

void KXTableViewController::pageTableViewHidden()
{
    if (m_footer && m_footer->pagePickerView())
        m_footer->pagePickerView()->hidden(true);
}

void KXTableViewController::addPullToRefresh()
{
    m_refresh = new ui::RefreshControl(m_table);
    m_refresh->setTitle(QStringLiteral("下拉刷新"), ui::RefreshControl::Idle);
    m_refresh->setTitle(QStringLiteral("释放立即刷新"), ui::RefreshControl::Armed);
    m_refresh->setTitle(QStringLiteral("正在加载..."), ui::RefreshControl::Loading);
    connect(m_refresh, &ui::RefreshControl::refreshRequested, this, [this] { refreshTableView(1); });
}

void KXTableViewController::refreshTableView()
{
    refreshTableView(m_pageIndex);
}

void KXTableViewController::refreshTableView(int page)
{
    m_pageIndex = page;
    LoadDataList(page, true);
    if (m_refresh) {
        // The blocking loading popup stands for the wait.
        m_refresh->setSubtitleForAllStates(QString());
        m_refresh->stopAnimating();
    }
}

void KXTableViewController::pageChangeTo(int page)
{
    m_pageIndex = page;
    LoadDataList(page, true);
}

void KXTableViewController::sendFinished(const QVariant &result, bool succ)
{
    if (!isViewLoaded())
        return;
    const QString text = OutboxSender::toastForResult(result, succ);
    if (!text.isEmpty())
        toast(text);
    LoadDataList(m_pageIndex, true);
}

// ---- table ---------------------------------------------------------------------------------

int KXTableViewController::numberOfRows(ui::TableView *, int)
{
    return m_showingPlaceholder ? 0 : int(m_carListArray.size());
}

ui::TableViewCell *KXTableViewController::cellForRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    auto *cell = qobject_cast<KXTableViewCell *>(table->dequeueReusableCell(CellIdentifier));
    if (!cell)
        cell = makeCell();
    configureCell(cell, m_carListArray.value(indexPath.row));
    return cell;
}

void KXTableViewController::configureCell(KXTableViewCell *cell, const CarListBeanPtr &row)
{
    cell->setCarInfo(row);
    if (auto *toolBarCell = qobject_cast<CarListTypeCell *>(cell)) {
        toolBarCell->setDelegate(this);
        QPointer<KXTableViewController> self(this);
        toolBarCell->buttonPressed([self](CarListTypeCell *pressed, ui::Button *button) {
            if (self && button)
                self->rowButtonPressed(pressed, button->tag());
        });
    }
}

void KXTableViewController::didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    const CarListBeanPtr row = m_carListArray.value(indexPath.row);
    if (!row || row->submitType().trimmed().toInt() != 0)
        return;
    auto *cell = qobject_cast<KXTableViewCell *>(table->cellForRow(indexPath));
    openDetail(row, cell ? cell->shownImage() : QImage(), m_carStatus);
}

// ---- row actions ---------------------------------------------------------------------------

void KXTableViewController::rowButtonPressed(CarListTypeCell *cell, int tag)
{
    // The listing is fixed now: a reload before the dealer confirms must not change it.
    const CarListBeanPtr row = cell ? cell->carInfo() : CarListBeanPtr();
    if (!row)
        return;
    const QList<RowRule> rules = rowRules();
    const auto rule =
        std::find_if(rules.begin(), rules.end(), [tag](const RowRule &r) { return r.tag == tag; });
    if (rule == rules.end())
        return;
    if (!rule->right.isEmpty() && !QuanXianLeiXing(rule->right, true))
        return;

    ListingEntries::EditorRequest editor;
    editor.carInfoListType = m_carStatus;
    switch (tag) {
    case CarListTypeCell::Edit:
    case CarListTypeCell::Publish:
        editor.carId = row->DadiID();
        editor.submitType = row->submitType();
        editor.setUpDataWhenLoadFinish = tag == CarListTypeCell::Publish;
        openEditor(editor);
        break;
    case CarListTypeCell::EditOutbox:
        editor.carId = row->id();
        editor.submitType = row->submitType();
        openEditor(editor);
        break;
    case CarListTypeCell::Sell:
        sellCar(row);
        break;
    case CarListTypeCell::Share:
        shareCar(row, cell->shownImage());
        break;
    case CarListTypeCell::Refresh:
        refreshCar(row);
        break;
    case CarListTypeCell::Relist:
        relistCar(row);
        break;
    case CarListTypeCell::Delete:
        DeleteCar(row);
        break;
    case CarListTypeCell::SendAgain:
        sendDraftAgain(row);
        break;
    default:
        break;
    }
}

void KXTableViewController::confirm(const QString &message, int tag, std::function<void()> fn)
{
    auto *alert = new ui::AlertView(QString(), message, QStringLiteral("取消"), {QStringLiteral("确定")});
    alert->setTag(tag);
    QPointer<KXTableViewController> self(this);
    alert->show([self, fn = std::move(fn)](int index) {
        if (self && index == 1)
            fn();
    });
}

void KXTableViewController::DeleteCar(const CarListBeanPtr &row)
{
    if (!row)
        return;
    const QString dadiId = row->DadiID();
    const int code = (m_carStatus == ListingState::OnSale || m_carStatus == ListingState::Expired) ? 0 : 5;
    confirm(QStringLiteral("是否确认将该车删除"), CarListTypeCell::Delete, [this, dadiId, code] {
        showLoadingView(QStringLiteral("请稍等..."), true);
        QPointer<KXTableViewController> self(this);
        ListingOperations::UpdateDadiStateWithDadiId(
            dadiId, code,
            [self](const QVariant &, bool succ) {
                if (!self)
                    return;
                self->dismissLoadingView();
                if (succ) {
                    self->toast(QStringLiteral("车辆删除成功"));
                    self->LoadDataList(self->m_pageIndex, true);
                } else {
                    self->toast(QStringLiteral("删除失败"));
                }
            },
            this);
    });
}

void KXTableViewController::sellCar(const CarListBeanPtr &row)
{
    const QString dadiId = row->DadiID();
    confirm(QStringLiteral("是否确认将该车售出"), CarListTypeCell::Sell, [this, dadiId] {
        showLoadingView(QStringLiteral("请稍等..."), true);
        QPointer<KXTableViewController> self(this);
        ListingOperations::UpdateDadiStateWithDadiId(
            dadiId, 4,
            [self](const QVariant &, bool succ) {
                if (!self)
                    return;
                self->dismissLoadingView();
                if (succ) {
                    self->toast(QStringLiteral("请在已售列表查看已售车辆信息"));
                    self->m_pageIndex = 1;
                    self->LoadDataList(1, true);
                } else {
                    self->toast(self->sellFailureText());
                }
            },
            this);
    });
}

void KXTableViewController::relistCar(const CarListBeanPtr &row)
{
    const QString dadiId = row->DadiID();
    confirm(QStringLiteral("是否确认将该车上架"), CarListTypeCell::Relist, [this, dadiId] {
        showLoadingView(QStringLiteral("请稍等..."), true);
        QPointer<KXTableViewController> self(this);
        ListingOperations::UpdateDadiStateWithDadiId(
            dadiId, 9,
            [self](const QVariant &result, bool succ) {
                if (!self)
                    return;
                self->dismissLoadingView();
                if (succ) {
                    self->toast(QStringLiteral("上架成功"));
                    self->LoadDataList(self->m_pageIndex, true);
                } else {
                    self->toast(result.toString());
                }
            },
            this);
    });
}

void KXTableViewController::refreshCar(const CarListBeanPtr &row)
{
    showLoadingView(QStringLiteral("请稍等..."), true);
    QPointer<KXTableViewController> self(this);
    ListingOperations::RefreshCarWithDadiId(
        row->DadiID(),
        [self, row](const QVariant &result, bool succ) {
            if (!self)
                return;
            self->dismissLoadingView();
            if (!succ) {
                self->toast(result.toString());
                return;
            }
            self->toast(QStringLiteral("刷新成功"));
            row->setLastModifyTime(KXTableViewCell::JustRefreshed);
            if (self->m_table)
                self->m_table->reloadData();
        },
        this);
}

void KXTableViewController::shareCar(const CarListBeanPtr &row, const QImage &image)
{
    ShareClient *share = ShareClient::instance();
    share->setSmsText(QStringLiteral("%1,%2,联系方式:%3,详情地址:%4")
                          .arg(row->CarTitle(), row->LinkMan(), row->Contact(), row->DadiUrl()));
    share->setSmsImage(QImage());
    share->setWeChat(Settings::weChatAppId(), Settings::weChatAppSecret(), row->DadiUrl());
    share->setWeChatMessageType(4);
    share->setWeChatSessionUrl(row->DadiUrl());
    share->setWeChatSessionTitle(row->CarTitle());
    share->setWeChatTimelineTitle(row->CarTitle());
    share->setSinaText(QStringLiteral("%1 @Morvaline 链接：%2 ").arg(row->CarTitle(), row->DadiUrl()));
    share->setShareTitle(row->CarTitle());
    ui::ViewController *presenter =
        navigationController() ? navigationController()->topViewController() : this;
    share->presentSnsIconSheet(
        presenter, QString(),
        QStringLiteral("我在MorvalineAPP分享了一个新车源,各位快来看一看吧！@Morvaline 链接：%1")
            .arg(row->DadiUrl()),
        image,
        {ShareClient::TargetSina, ShareClient::TargetWxSession, ShareClient::TargetWxTimeline,
         ShareClient::TargetSms});
}

void KXTableViewController::sendDraftAgain(const CarListBeanPtr &row)
{
    OutboxStore::moveSubmitType(row->id(), {CarDBControl::NotSubmitted, CarDBControl::Failed},
                                CarDBControl::Waiting, this, [this](const Result<bool> &moved) {
                                    if (moved && moved.value())
                                        LoadDataList(m_pageIndex, true);
                                });
}

void KXTableViewController::openEditor(const ListingEntries::EditorRequest &request)
{
    const auto &factory = ListingEntries::instance().editor;
    if (factory)
        push(factory(request));
}

void KXTableViewController::openDetail(const CarListBeanPtr &row, const QImage &image, int statusType)
{
    const auto &factory = ListingEntries::instance().detail;
    if (factory)
        push(factory(row, image, statusType));
}

void KXTableViewController::push(ui::ViewController *screen)
{
    if (!screen)
        return;
    if (ui::NavigationController *nav = navigationController())
        nav->pushViewController(screen, true);
    else
        screen->deleteLater();
}

void KXTableViewController::toast(const QString &text)
{
    Toast::makeToast(view(), text);
}
