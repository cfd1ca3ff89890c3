#include "CataloguePicker.h"

#include "screens/PQLabel.h"
#include "screens/Toast.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

const QString CataloguePicker::CellIdentifier = QStringLiteral("cellName");
const QString CataloguePicker::AllRowText = QStringLiteral("全部");

CataloguePicker::CataloguePicker(const CataloguePickerOptions &options, QObject *parent)
    : ChainedList(parent), m_options(options)
{ }

CataloguePicker::~CataloguePicker() = default;

void CataloguePicker::viewDidLoad()
{
    MTableViewController::viewDidLoad();
    setTitle(screenTitle());
    m_loadWait = showLoadingView(loadingText(), true);
    startRequest();
}

void CataloguePicker::loaded(bool succeeded)
{
    dismissLoadingView(m_loadWait);
    if (!succeeded) {
        // The client's own message is not shown: the dealer sees which list failed.
        m_loadState = LoadState::Failed;
        setDataArray({});
        Toast::makeToast(view(), failureText());
        noInfoViewInit(NoInfoNetworkFailure);
        ListTableView()->hide();
        return;
    }
    m_loadState = LoadState::Loaded;
    // One row of dataArray per group: with none the nothing-found placeholder shows.
    QVariantList titles;
    for (int group = 0; group < groupCount(); ++group)
        titles.append(groupTitle(group));
    setDataArray(titles);
    ListTableViewReloadData();
}

QString CataloguePicker::rowText(const ui::IndexPath &indexPath) const
{
    return isAllRow(indexPath) ? AllRowText : entryName(groupOfSection(indexPath.section), indexPath.row);
}

int CataloguePicker::numberOfSections(ui::TableView *)
{
    return groupCount() + (m_options.offersAll ? 1 : 0);
}

int CataloguePicker::numberOfRows(ui::TableView *, int section)
{
    if (m_options.offersAll && section == 0)
        return 1;
    return entryCount(groupOfSection(section));
}

ui::TableViewCell *CataloguePicker::cellForRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    ui::TableViewCell *cell = table->dequeueReusableCell(CellIdentifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::TableViewCell::Default, CellIdentifier);
        cell->resize(int(table->width()), int(RowHeight));
        // The separator line along the bottom edge of the row.
        auto *line = new ui::ImageView(QRectF(0, RowHeight - 1, 320, 1), cell->contentView());
        line->setObjectName(QStringLiteral("image_line"));
        line->setImageNamed(QStringLiteral("image_line"));
        cell->textLabel()->setTextAlignment(Qt::AlignCenter);
    }
    cell->textLabel()->setText(rowText(indexPath));
    return cell;
}

qreal CataloguePicker::heightForHeader(ui::TableView *, int section)
{
    return m_options.offersAll && section == 0 ? 0 : HeaderHeight;
}

QWidget *CataloguePicker::viewForHeader(ui::TableView *, int section)
{
    if (m_options.offersAll && section == 0)
        return nullptr;
    auto *header = new ui::View(QRectF(0, 0, 320, HeaderHeight));
    header->setObjectName(QStringLiteral("GroupHeader"));
    auto *background = new ui::ImageView(QRectF(0, 0, 320, HeaderHeight), header);
    background->setImageNamed(QStringLiteral("bg_tableviewHeader"));
    auto *label = new PQLabel(QRectF(10, 2, headerLabelWidth(), 21), header);
    label->setFont(ui::Fonts::boldSystem(14));
    label->setText(groupTitle(groupOfSection(section)));
    return header;
}

void CataloguePicker::didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    table->deselectRow(indexPath, true);
    if (isAllRow(indexPath)) {
        chooseAll();
        return;
    }
    chooseEntry(groupOfSection(indexPath.section), indexPath.row);
}

void CataloguePicker::chooseAll()
{
    finish(CheXingChoice());
}

void CataloguePicker::relay(const CheXingChoice &choice)
{
    if (m_chooseCheXingBlock) {
        const CheXingChoiceBlock block = m_chooseCheXingBlock;
        block(choice);
    }
}

void CataloguePicker::finish(const CheXingChoice &choice)
{
    handBackAndReturn([&] { relay(choice); });
}

void CataloguePicker::pushNext(CataloguePicker *next)
{
    next->setReturnTo(returnTo());
    if (ui::NavigationController *nav = navigationController())
        nav->pushViewController(next, true);
    else
        next->deleteLater();
}
