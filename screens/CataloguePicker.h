#pragma once

#include "ChainedList.h"
#include "CheXingChoice.h"
#include "core/ApiResult.h"
#include "core/CatalogueEntries.h"

#include <QList>
#include <QPointer>

#include <functional>

// How a chain of car pickers behaves. The listing editor uses the defaults; the lead filter
// asks for a first row "全部" on every screen, no "新建车型", and (lead type "100") a chain that
// ends at the series.
struct CataloguePickerOptions
{
    bool offersAll =
        false; // a first section with the one row "全部": choosing it hands on what is chosen so far
    bool offersNewModel = true; // the brand screen's right bar button "新建车型"
    bool stopsAtSeries = false; // a series row ends the chain instead of opening its models

    // The lead filter's pickers for the lead type of the filter bar's query.
    static CataloguePickerOptions leadFilter(const QString &leadType)
    {
        return CataloguePickerOptions{true, false, leadType == QLatin1String("100")};
    }
};

using CheXingChoiceBlock = std::function<void(const CheXingChoice &choice)>;

// The base of the brand, series and model pickers: a list screen that loads one catalogue list
// when its view loads (behind the blocking popup), shows it in groups with 25-point headers and
// 44-point centred rows, and hands the dealer's choice to the block given with chooseCheXing.
// A final choice calls the block, then returns to the screen that opened the chain (the one
// below its first picker), removing the pickers at once. Leaving by the back control hands
// nothing back. The entries themselves are kept by CataloguePickerOf below, one type per screen.
class CataloguePicker : public ChainedList
{
    Q_OBJECT
public:
    static constexpr qreal RowHeight = 44;
    static constexpr qreal HeaderHeight = 25;
    static const QString CellIdentifier; // "cellName"
    static const QString AllRowText; // "全部"

    explicit CataloguePicker(const CataloguePickerOptions &options, QObject *parent = nullptr);
    ~CataloguePicker() override;

    // Set before the screen is pushed; called once, on the main thread.
    void chooseCheXing(CheXingChoiceBlock block) { m_chooseCheXingBlock = std::move(block); }
    const CataloguePickerOptions &options() const { return m_options; }

    // State of the load: none yet, the list shown (possibly empty), or failed.
    enum class LoadState { Loading, Loaded, Failed };
    LoadState loadState() const { return m_loadState; }

    // The groups shown, their titles and how many entries each holds.
    virtual int groupCount() const = 0;
    virtual QString groupTitle(int group) const = 0;
    virtual int entryCount(int group) const = 0;
    bool isAllRow(const ui::IndexPath &indexPath) const
    {
        return m_options.offersAll && indexPath.section == 0;
    }
    // The text a row shows.
    QString rowText(const ui::IndexPath &indexPath) const;
    // The section that shows a group (after the "全部" section when there is one).
    int sectionOfGroup(int group) const { return group + (m_options.offersAll ? 1 : 0); }
    int groupOfSection(int section) const { return section - (m_options.offersAll ? 1 : 0); }

    // Table.
    int numberOfSections(ui::TableView *) override;
    int numberOfRows(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    qreal heightForRow(ui::TableView *, const ui::IndexPath &) override { return RowHeight; }
    qreal heightForHeader(ui::TableView *, int section) override;
    QWidget *viewForHeader(ui::TableView *, int section) override;
    void didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

    virtual QString screenTitle() const = 0;
    virtual QString loadingText() const = 0;
    virtual QString failureText() const = 0;
    virtual qreal headerLabelWidth() const { return 280; }
    // Starts the screen's catalogue request; it ends in loaded().
    virtual void startRequest() = 0;
    // The list came (the groups are kept) or failed.
    void loaded(bool succeeded);
    // The text of an entry's row.
    virtual QString entryName(int group, int row) const = 0;
    // An entry's row, and the "全部" row, was chosen.
    virtual void chooseEntry(int group, int row) = 0;
    virtual void chooseAll();

    // Hands the choice to the block (the chain below carries on).
    void relay(const CheXingChoice &choice);
    // Hands the choice to the block, then returns to returnTo().
    void finish(const CheXingChoice &choice);
    // Pushes the next picker of the chain: it returns where this one would.
    void pushNext(CataloguePicker *next);

private:
    CataloguePickerOptions m_options;
    CheXingChoiceBlock m_chooseCheXingBlock;
    LoadState m_loadState = LoadState::Loading;
    LoadingWait m_loadWait; // the popup until the catalogue answers
};

// A picker of one kind of catalogue entry (CatalogueBrand, CatalogueSeries, CatalogueModel):
// keeps the groups its request hands back and reads their typed fields.
template<typename Entry>
class CataloguePickerOf : public CataloguePicker
{
public:
    using Group = CatalogueGroup<Entry>;
    // Starts a catalogue request that ends in `done` (on the main thread, dropped when guard is
    // gone). The pickers use the catalogue operations of the API client unless given another.
    using Loader = std::function<void(ResultBlock<QList<Group>> done, QObject *guard)>;

    using CataloguePicker::CataloguePicker;

    // Replaces the catalogue request (benchmarks and previews feed a list they hold).
    void setCatalogueLoader(Loader loader) { m_loader = std::move(loader); }

    const QList<Group> &groups() const { return m_groups; }
    int groupCount() const override { return int(m_groups.size()); }
    QString groupTitle(int group) const override { return m_groups.value(group).title; }
    int entryCount(int group) const override { return int(m_groups.value(group).entries.size()); }

protected:
    // The catalogue request of this screen.
    virtual void request(ResultBlock<QList<Group>> done) = 0;
    // An entry was chosen.
    virtual void choose(const Entry &entry) = 0;

    void startRequest() override
    {
        QPointer<CataloguePickerOf> self(this);
        ResultBlock<QList<Group>> done = [self](const Result<QList<Group>> &result) {
            if (!self)
                return;
            self->m_groups = result ? result.value() : QList<Group>();
            self->loaded(result.isSuccess());
        };
        if (m_loader)
            m_loader(std::move(done), this);
        else
            request(std::move(done));
    }
    QString entryName(int group, int row) const override
    {
        return m_groups.value(group).entries.value(row).name;
    }
    void chooseEntry(int group, int row) override
    {
        const Entry entry = m_groups.value(group).entries.value(row);
        if (!entry.isEmpty())
            choose(entry);
    }

private:
    Loader m_loader;
    QList<Group> m_groups;
};
