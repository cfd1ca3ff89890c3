// The gallery: renders the shell's widgets and base screens with sample data to
// build/gallery/*.png, so anyone can look at what a dealer sees. Add a screen with a function
// that builds it in the phone window and calls shoot("name").
#include "tests/support/PhoneFixture.h"

#include "screens/Color16.h"
#include "screens/FooterPageView.h"
#include "screens/KXPickerView.h"
#include "screens/MTableViewController.h"
#include "screens/PQIconLabel.h"
#include "screens/PQLabel.h"
#include "screens/PaomaLabel.h"
#include "screens/Toast.h"
#include "screens/UIBaseViewController.h"
#include "tests/support/HitTargets.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ManualScheduler.h"
#include "ui/NavigationController.h"
#include "ui/PageControl.h"
#include "ui/RefreshControl.h"
#include "ui/Snapshot.h"
#include "ui/Switch.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/ViewTree.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

namespace {

// A screen in the application's look with a few of the shared widgets on it.
class SampleScreen : public UIBaseViewController
{
protected:
    // Lays out fixed frames for a 320-point-wide screen, stacked down from y = 15 to the page dots
    // at y = 400.
    void viewDidLoad() override
    {
        UIBaseViewController::viewDidLoad();
        setTitle(QStringLiteral("车源详情"));
        // A "更多" button on the right of the bar, given an empty action.
        rightBarButtomItemWithTitle(QStringLiteral("更多"), {});
        ui::View *v = view();
        auto *title = new PQLabel(QRectF(15, 15, 290, 24), v);
        title->setFont(ui::Fonts::boldSystem(18));
        title->setText(QStringLiteral("大众 帕萨特 2013款 1.8TSI DSG 尊荣版"));
        auto *price = new PQLabel(QRectF(15, 45, 150, 24), v);
        price->setFont(ui::Fonts::boldSystem(20));
        price->setTextColor(colorWithInt(0xFFFF5A00));
        price->setTextByAutoWidth(QStringLiteral("16.80万"));
        auto *refreshed = new PQIconLabel(QRectF(170, 50, 135, 14), v);
        refreshed->textLabel()->setFont(ui::Fonts::system(12));
        refreshed->textLabel()->setTextColor(colorWithInt(0xFF999999));
        refreshed->setImage(QStringLiteral("Shape-2-copy-24"));
        refreshed->setText(QStringLiteral("刷新于 12-01 09:30"));
        refreshed->setTextAlignment(2);
        auto *reason = new PaomaLabel(QRectF(15, 80, 290, 20), v);
        reason->setFont(ui::Fonts::system(13));
        reason->setTextColor(colorWithInt(0xFFE64A19));
        reason->setBtnText(
            QStringLiteral("问题原因：车辆照片不清晰，请重新拍摄车辆左前45度、正侧面和内饰照片后再提交审核"));
        auto *line = new ui::View(QRectF(15, 110, 290, 1), v);
        line->setBackgroundColor(colorWithInt(0xFFDDDDDD));
        const QStringList rows = {QStringLiteral("上牌时间：2013-06"), QStringLiteral("行驶里程：4.2万公里"),
                                  QStringLiteral("车身颜色：黑色"), QStringLiteral("所在城市：北京")};
        // Rows at 28-point steps from y = 122: 122, 150, 178 and 206. The last ends at 230, before
        // the text field at 245.
        for (int i = 0; i < rows.size(); ++i) {
            auto *l = new PQLabel(QRectF(15, 122 + 28 * i, 290, 24), v);
            l->setFont(ui::Fonts::system(15));
            l->setTextColor(colorWithInt(0xFF333333));
            l->setText(rows[i]);
        }
        auto *field = new ui::TextField(QRectF(15, 245, 290, 36), v);
        field->setBackgroundColor(Qt::white);
        field->setPlaceholderText(QStringLiteral("请输入售价（万元）"));
        // The switch is placed with move and no frame, at its own size.
        auto *sw = new ui::Switch(v);
        sw->move(254, 295);
        sw->setOn(true);
        auto *swLabel = new PQLabel(QRectF(15, 295, 200, 31), v);
        swLabel->setFont(ui::Fonts::system(15));
        swLabel->setText(QStringLiteral("厂家认证"));
        auto *button = new ui::Button(QRectF(21, 345, 278, 46), v);
        button->setBackgroundImage(QStringLiteral("loginbutton_normal"));
        // A second background image for the highlighted state, so a pressed button looks
        // different.
        button->setBackgroundImage(QStringLiteral("loginbutton"), ui::Button::Highlighted);
        button->setTitle(QStringLiteral("发  布"));
        button->setTitleFont(ui::Fonts::system(18));
        auto *dots = new ui::PageControl(QRectF(0, 400, 320, 20), v);
        dots->setNumberOfPages(2);
        dots->setPageIndicatorTintColor(Qt::lightGray);
        dots->setCurrentPageIndicatorTintColor(Qt::darkGray);
    }
};

// A list screen with rows of listings and the paging footer.
class SampleList : public MTableViewController
{
public:
    // When false, viewDidLoad sets no data and no footer, which gives the empty-list shots.
    bool withRows = true;
    // One section's worth of rows, taken straight from dataArray whatever the section.
    int numberOfRows(ui::TableView *, int) override { return int(dataArray().size()); }
    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &ip) override
    {
        // Reuses a cell under the identifier "car" when one is free. The subtitle style and
        // separator are set only when a new cell is made, while the texts are set on every call.
        auto *cell = table->dequeueReusableCell(QStringLiteral("car"));
        if (!cell) {
            cell = new ui::TableViewCell(ui::TableViewCell::Subtitle, QStringLiteral("car"));
            cell->setSeparator(true, colorWithInt(0xFFE5E5E5), 15);
        }
        cell->textLabel()->setFont(ui::Fonts::system(16));
        // QList::value returns an empty QVariant for an out-of-range row, so such a row shows an
        // empty title.
        cell->textLabel()->setText(dataArray().value(ip.row).toString());
        cell->detailTextLabel()->setTextColor(colorWithInt(0xFF999999));
        cell->detailTextLabel()->setText(QStringLiteral("2012年上牌 · 6.5万公里 · 12-01"));
        cell->setAccessoryType(ui::TableViewCell::DisclosureIndicator);
        return cell;
    }
    qreal heightForRow(ui::TableView *, const ui::IndexPath &) override { return 60; }

protected:
    // The data and footer are set before the reload so that the first reload shows them.
    void viewDidLoad() override
    {
        MTableViewController::viewDidLoad();
        setTitle(QStringLiteral("在售"));
        if (withRows) {
            setDataArray({QStringLiteral("宝马3系 2012款 320i 时尚型"),
                          QStringLiteral("奥迪A4L 2013款 35 TFSI 自动舒适型"),
                          QStringLiteral("丰田凯美瑞 2012款 2.5G 豪华导航版"),
                          QStringLiteral("本田雅阁 2014款 2.4L SEL 尊贵版"),
                          QStringLiteral("大众迈腾 2013款 1.8TSI 领先型"),
                          QStringLiteral("别克君威 2012款 2.4L 豪华版")});
            auto *footer = new FooterPageView;
            footer->setPageNumber(3, 12);
            ListTableView()->setTableFooterView(footer);
        }
        // Reloads even without rows, so the list shows its own empty state.
        ListTableViewReloadData();
    }
};

// A plain table with sections, the section index and a row showing its delete button.
class Brands : public ui::TableViewDataSource, public ui::TableViewDelegate
{
public:
    // Four sections of three rows each. A row's name is names[section × 3 + row]: for example,
    // section 1, row 2 gives index 5, 本田.
    QStringList groups{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D"), QStringLiteral("F")};
    int numberOfSections(ui::TableView *) override { return int(groups.size()); }
    int numberOfRows(ui::TableView *, int) override { return 3; }
    ui::TableViewCell *cellForRow(ui::TableView *t, const ui::IndexPath &ip) override
    {
        auto *cell = t->dequeueReusableCell(QStringLiteral("brand"));
        if (!cell)
            cell = new ui::TableViewCell(ui::TableViewCell::Default, QStringLiteral("brand"));
        static const QStringList names{
            QStringLiteral("奥迪"), QStringLiteral("阿尔法·罗密欧"), QStringLiteral("阿斯顿·马丁"),
            QStringLiteral("宝马"), QStringLiteral("奔驰"),          QStringLiteral("本田"),
            QStringLiteral("大众"), QStringLiteral("东风"),          QStringLiteral("道奇"),
            QStringLiteral("丰田"), QStringLiteral("福特"),          QStringLiteral("法拉利")};
        cell->textLabel()->setText(names.value(ip.section * 3 + ip.row));
        return cell;
    }
    QString titleForHeader(ui::TableView *, int s) override { return groups.value(s); }
    QStringList sectionIndexTitles(ui::TableView *) override { return groups; }
    // Only the second row of section A can be edited, the row that tableSectionsIndexAndSwipe
    // opens its delete button on.
    bool canEditRow(ui::TableView *, const ui::IndexPath &ip) override
    {
        return ip.section == 0 && ip.row == 1;
    }
    QString titleForDeleteConfirmation(ui::TableView *, const ui::IndexPath &) override
    {
        return QStringLiteral("忽略");
    }
};

} // namespace

class tst_gallery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each shot gets a fresh clock and phone. cleanup deletes them in the reverse order of
    // creation.
    void init()
    {
        m_clock = new ui::ManualScheduler;
        m_phone = new PhoneFixture;
    }
    void cleanup()
    {
        delete m_phone;
        delete m_clock;
    }
    void baseScreenWithWidgets();
    void toast();
    void loadingPopup();
    void loadingPopupLongText();
    void listWithPagingFooter();
    void listNothingFound();
    void listNetworkFailure();
    void pickerSheet();
    void pagePicker();
    void alerts();
    void actionSheet();
    void tableSectionsIndexAndSwipe();
    void pullToRefresh();
    void artwork();

private:
    // Wraps the screen in a plain NavigationController and makes that the window's root, so it
    // gets a bar with its title.
    ui::NavigationController *showInStack(ui::ViewController *screen)
    {
        auto *nav = new ui::NavigationController(screen);
        m_phone->window->setRootViewController(nav);
        return nav;
    }
    // Saves the window as a PNG and checks the file: the path is non-empty, the file is over 1000
    // bytes, the image is the window's size, and the hit-target check passes.
    void shoot(const QString &name)
    {
        m_clock->advance(1000); // let fades and slides finish
        const QString path = ui::Snapshot::save(m_phone->window, name);
        QVERIFY2(!path.isEmpty(), qPrintable(name));
        QVERIFY(QFileInfo(path).size() > 1000);
        const QImage shot(path);
        QCOMPARE(shot.size(), m_phone->window->size());
        QVERIFY_NOTHING_COVERED(m_phone->window);
    }
    PhoneFixture *m_phone = nullptr;
    ui::ManualScheduler *m_clock = nullptr;
};

void tst_gallery::baseScreenWithWidgets()
{
    showInStack(new SampleScreen);
    shoot(QStringLiteral("shell_base_screen"));
}

// The toast is saved directly rather than through shoot, because shoot's 1000 ms would let it
// fade. After 300 ms it is still showing.
void tst_gallery::toast()
{
    auto *screen = new SampleScreen;
    showInStack(screen);
    Toast::makeToast(screen->view(), QStringLiteral("您没有相应权限"));
    m_clock->advance(300);
    m_phone->window->grab(); // the toast shows while it stays
    const QString path = ui::Snapshot::save(m_phone->window, QStringLiteral("shell_toast"));
    QVERIFY(!path.isEmpty());
    Toast::makeToast(screen->view(),
                     QStringLiteral("获取列表失败,请检查网络。服务器暂时无法连接，请稍后下拉刷新重试。"), 1.0,
                     QStringLiteral("bottom"));
    m_clock->advance(300);
    QVERIFY(!ui::Snapshot::save(m_phone->window, QStringLiteral("shell_toast_long_bottom")).isEmpty());
}

void tst_gallery::loadingPopup()
{
    auto *screen = new SampleScreen;
    showInStack(screen);
    // The loading view is shown over the screen already on display.
    screen->showLoadingView(QStringLiteral("请稍候"));
    shoot(QStringLiteral("shell_loading"));
}

void tst_gallery::loadingPopupLongText()
{
    auto *screen = new SampleScreen;
    showInStack(screen);
    screen->showLoadingView(QStringLiteral("正在上传图片，请不要离开本页面"), false);
    shoot(QStringLiteral("shell_loading_long_text"));
}

void tst_gallery::listWithPagingFooter()
{
    showInStack(new SampleList);
    shoot(QStringLiteral("shell_list_paging_footer"));
}

void tst_gallery::listNothingFound()
{
    auto *list = new SampleList;
    list->withRows = false;
    showInStack(list);
    shoot(QStringLiteral("shell_list_nothing_found"));
}

// The table is hidden and the network-failure view is set up by hand, since no load has actually
// run.
void tst_gallery::listNetworkFailure()
{
    auto *list = new SampleList;
    list->withRows = false;
    showInStack(list);
    list->ListTableView()->hide();
    list->noInfoViewInit(MTableViewController::NoInfoNetworkFailure);
    shoot(QStringLiteral("shell_list_network_failure"));
}

void tst_gallery::pickerSheet()
{
    auto *screen = new SampleScreen;
    showInStack(screen);
    auto *sheet = new KXPickerView;
    sheet->setDataArray({QStringLiteral("黑色"), QStringLiteral("白色"), QStringLiteral("银灰色"),
                         QStringLiteral("深灰色"), QStringLiteral("红色"), QStringLiteral("蓝色"),
                         QStringLiteral("香槟色")});
    sheet->setTitle(QStringLiteral("选择车身颜色"));
    // Row 2 is preselected, so "银灰色" should sit in the picker's selection.
    sheet->setSelectedRow(2);
    ui::addSubview(screen->view(), sheet);
    sheet->hidden(false);
    shoot(QStringLiteral("shell_picker_sheet"));
}

void tst_gallery::pagePicker()
{
    auto *list = new SampleList;
    showInStack(list);
    // The footer set in SampleList::viewDidLoad. The cast gives null if it is some other view, and
    // the QVERIFY stops the test there.
    auto *footer = qobject_cast<FooterPageView *>(list->ListTableView()->tableFooterView());
    QVERIFY(footer);
    footer->pageChange();
    shoot(QStringLiteral("shell_page_picker"));
}

void tst_gallery::alerts()
{
    showInStack(new SampleScreen);
    auto *alert =
        new ui::AlertView(QStringLiteral("有新的版本"),
                          QStringLiteral("1. 新增扫码登录电脑端\n2. 优化车源发布流程\n3. 修复已知问题"),
                          QStringLiteral("取消"), {QStringLiteral("确定")});
    alert->show();
    shoot(QStringLiteral("shell_alert_two_buttons"));
    // The first alert is dismissed before the second is shown, so each shot holds one alert.
    alert->dismiss();
    auto *single = new ui::AlertView(QStringLiteral("登录失败"), QStringLiteral("请输入用户名"),
                                     QStringLiteral("我知道了"));
    single->show();
    shoot(QStringLiteral("shell_alert_one_button"));
}

void tst_gallery::actionSheet()
{
    auto *screen = new SampleScreen;
    showInStack(screen);
    // No title and no destructive button, only the cancel button and two others.
    auto *sheet = new ui::ActionSheet(QString(), QStringLiteral("取消"), QString(),
                                      {QStringLiteral("分享"), QStringLiteral("通过safari打开")});
    sheet->showInView(screen->view());
    shoot(QStringLiteral("shell_action_sheet"));
}

void tst_gallery::tableSectionsIndexAndSwipe()
{
    Brands brands;
    auto *screen = new SampleScreen;
    showInStack(screen);
    auto *table =
        new ui::TableView(QRectF(0, 0, 320, screen->view()->height()), ui::TableView::Plain, screen->view());
    table->setDataSource(&brands);
    table->setDelegate(&brands);
    table->reloadData();
    // Succeeds only for a row that canEditRow allows; here that is (0, 1).
    QVERIFY(table->showDeleteConfirmation(ui::IndexPath(0, 1)));
    shoot(QStringLiteral("platform_table_index_swipe"));
}

void tst_gallery::pullToRefresh()
{
    Brands brands;
    auto *screen = new SampleScreen;
    showInStack(screen);
    auto *table =
        new ui::TableView(QRectF(0, 0, 320, screen->view()->height()), ui::TableView::Plain, screen->view());
    table->setDataSource(&brands);
    table->setDelegate(&brands);
    table->reloadData();
    auto *refresh = new ui::RefreshControl(table);
    refresh->setSubtitleForAllStates(QStringLiteral("最后更新：今天 09:30"));
    // A 180-point pull down from y = 100. advance(0) runs what is already due without moving time.
    table->beginDrag(QPointF(160, 100));
    table->dragBy(QPointF(0, 180));
    m_clock->advance(0);
    QCOMPARE(refresh->state(), ui::RefreshControl::Armed);
    // The armed state is saved directly, without shoot's 1000 ms wait.
    QVERIFY(!ui::Snapshot::save(m_phone->window, QStringLiteral("platform_pull_to_refresh_armed")).isEmpty());
    table->endDrag();
    // Releasing an armed pull switches the control to loading at once.
    QCOMPARE(refresh->state(), ui::RefreshControl::Loading);
    shoot(QStringLiteral("platform_pull_to_refresh_loading"));
}

void tst_gallery::artwork()
{
    // Every picture of resources/images on a sheet with its name, for a look at the artwork (each
    // once: the reduced copies go by the same names).
    QDir dir(QStringLiteral(":/images"));
    // Only the @2x files are listed, sorted by name, so each picture appears once. More than 40
    // are expected.
    const QStringList files = dir.entryList({QStringLiteral("*@2x.png")}, QDir::Files, QDir::Name);
    QVERIFY(files.size() > 40);
    auto *screen = new ui::ViewController;
    m_phone->window->setRootViewController(screen);
    ui::View *v = screen->view();
    v->setBackgroundColor(colorWithInt(0xFF8A9BAE));
    // Four columns of 80 × 62-point cells, eight rows to a sheet: 32 pictures per sheet, starting
    // 24 points down.
    const int cols = 4, cellW = 80, cellH = 62;
    int i = 0;
    int sheet = 0;
    // Saves the sheet numbered from 1, then deletes every subview so the next sheet starts empty.
    auto flush = [&]() {
        const QString path =
            ui::Snapshot::save(m_phone->window, QStringLiteral("resources_artwork_%1").arg(++sheet));
        QVERIFY(!path.isEmpty());
        for (QWidget *w : ui::subviews(v))
            delete w;
    };
    for (const QString &file : files) {
        QString name = file;
        name.chop(4);
        if (!name.endsWith(QLatin1String("@2x")) || name.startsWith(QLatin1String("Upload")))
            ; // names that carry their scale are looked up as they are
        else
            name.chop(3);
        // The position within the current sheet. For example, i = 33 gives slot 1, so x = 80 and y
        // = 24.
        const int slot = i % (cols * 8);
        const int x = (slot % cols) * cellW, y = 24 + (slot / cols) * cellH;
        // The image is inset 2 points and is 44 points high, leaving the bottom 16 points of the
        // cell for its name.
        auto *image = new ui::ImageView(QRectF(x + 2, y + 2, cellW - 4, cellH - 18), v);
        image->setContentMode(ui::ImageView::AspectFit);
        image->setImageNamed(name);
        QVERIFY2(image->hasImage(), qPrintable(name));
        auto *label = new ui::Label(QRectF(x, y + cellH - 16, cellW, 14), v);
        label->setFont(ui::Fonts::system(9));
        label->setTextAlignment(Qt::AlignHCenter);
        label->setTextColor(Qt::white);
        label->setLineBreakMode(LineBreak::TruncateMiddle);
        label->setText(name);
        // A full sheet is saved after every 32nd picture. The check after the loop saves a last,
        // partly filled sheet, and only when one is left over.
        if (++i % (cols * 8) == 0)
            flush();
    }
    if (i % (cols * 8))
        flush();
}

QTEST_MAIN(tst_gallery)
#include "tst_gallery.moc"
