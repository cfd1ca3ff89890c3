#pragma once

#include "core/BusinessRepBean.h"
#include "core/BusinessTypeBean.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"
#include "ui/View.h"

#include <QPointer>

#include <functional>
#include <optional>

class CheXingChoice;
struct PlaceChoice;
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

// The filter bar at the top of a lead list: it holds the lead query (lead type, place, car and
// handling state) and four equal buttons that change it: a drop-down of the lead types, the
// province and city screens, the brand, series and model screens, and a drop-down of the
// handling states. After every change the change callback runs (the list loads page 1). Lead
// types with leads newer than the dealer's last look read "有更新" in the drop-down, and the
// lead type button carries a red dot. The public list hides the handling button and leaves out
// the first lead type.
//
// Without a lead type to choose (no stored lead types, or a single one in the public list) the
// bar has no query: hasQuery() is false, its buttons are inactive and the list asks for nothing.
class SJOptionView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate
{
    Q_OBJECT
public:
    static constexpr qreal BarHeight = 40;
    static constexpr qreal DropDownRowHeight = 44;
    static constexpr int TypeDropDownMs = 500;
    static constexpr int StateDropDownMs = 200;
    static constexpr int CloseMs = 200;
    static const QStringList StateTitles; // "全部", "待处理", "已处理"

    enum class DropDown { None, Types, States };

    SJOptionView(const QRectF &frame, ui::ViewController *target);
    ~SJOptionView() override;

    // The list kind: 1 hides the handling button and leaves out the first lead type; then the
    // query starts on the first remaining lead type.
    void setSJType(int kind);
    // A new query for lead type `index` with every filter at its default.
    void setBeanDefault(int index);
    void OptionInfoChange(std::function<void()> block) { m_optionInfoChangeBlock = std::move(block); }

    bool hasQuery() const { return !m_typeBean.isNull(); }
    BusinessRepBean &repBean() { return m_repBean; }
    const BusinessRepBean &repBean() const { return m_repBean; }
    BusinessTypeBeanPtr typeBean() const { return m_typeBean; }
    QList<BusinessTypeBeanPtr> SJTypeArray() const { return m_types; }

    ui::Button *typeButton() const { return m_typeButton; }
    ui::Button *cityButton() const { return m_cityButton; }
    ui::Button *chexingButton() const { return m_chexingButton; }
    ui::Button *chuliButton() const { return m_chuliButton; }
    ui::TableView *tableview() const { return m_tableview; }
    ui::ImageView *newSJImageView() const { return m_newSJImageView; }
    QStringList titleArray() const;
    DropDown openDropDown() const { return m_open; }

    // The button actions.
    void typeButtonPressed();
    void cityButtonPressed();
    void chexingButtonPressed();
    void chuliButtonPressed();
    void buttonNormal();
    void tableViewHidden();

    // The pickers' answers: no place (or an empty choice) clears the filter.
    void choosePlace(const std::optional<PlaceChoice> &place);
    void chooseCar(const CheXingChoice &choice);

    // Refreshes the red dot of the lead type button.
    void hasNewShangJi();

    // Drop-down.
    int numberOfRows(ui::TableView *, int) override;
    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    qreal heightForRow(ui::TableView *, const ui::IndexPath &) override { return DropDownRowHeight; }
    void didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath) override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void buttonInit();
    void openDropDownFor(DropDown which, ui::Button *button, int ms);
    void changed();

    QPointer<ui::ViewController> m_superViewController;
    std::function<void()> m_optionInfoChangeBlock;
    QList<BusinessTypeBeanPtr> m_types;
    ui::ImageView *m_bgImageView = nullptr;
    ui::TableView *m_tableview = nullptr;
    QPointer<ui::ImageView> m_newSJImageView;
    BusinessRepBean m_repBean;
    BusinessTypeBeanPtr m_typeBean;
    ui::Button *m_typeButton = nullptr;
    ui::Button *m_cityButton = nullptr;
    ui::Button *m_chexingButton = nullptr;
    ui::Button *m_chuliButton = nullptr;
    DropDown m_open = DropDown::None;
};
