#pragma once

#include "ui/PickerView.h"
#include "ui/View.h"

#include <QVariant>
#include <QVariantList>

#include <functional>

namespace ui {
class Button;
}
class PQLabel;

// The bottom sheet picker: a 320 × 206 white sheet with a tool bar ("取消", a grey title, "完成")
// over a wheel. Its rows are the texts of dataArray or, without one, "1" to rowNum. "完成" slides
// the sheet out and hands the chosen row (the item itself, or "%d" of the row number) to the
// block given with chooseData. A tap on the tool bar of a sheet that is not shown, or is already
// sliding out, does nothing. Subclasses replace the wheel's data-source operations and
// doneButtonPressed for pickers of their own.
//
//     auto *sheet = new KXPickerView;
//     sheet->setDataArray(rows);
//     sheet->setTitle("选择颜色");
//     sheet->chooseData([this](const QVariant &item) { ... });
//     ui::addSubview(view(), sheet);
//     sheet->hidden(false);
class KXPickerView : public ui::View, public ui::PickerViewDataSource
{
    Q_OBJECT
public:
    using ChooseBlock = std::function<void(const QVariant &)>;
    static constexpr int SlideMs = 300;

    KXPickerView();

    void setDataArray(const QVariantList &rows);
    QVariantList dataArray() const { return m_dataArray; }
    void setRowNum(int rows);
    int rowNum() const { return m_rowNum; }
    void setSelectedRow(int row);
    void setTitle(const QString &title);
    QString title() const;
    void chooseData(ChooseBlock block) { m_chooseDataBlock = std::move(block); }
    // NO slides the sheet up from the bottom of its superview, YES slides it out and removes it;
    // a request for the state it is in does nothing.
    void hidden(bool hide);
    bool isSheetHidden() const { return m_hidden; }

    ui::PickerView *pickerView() const { return m_pickerView; }
    ui::Button *cancelButton() const { return m_cancel; }
    ui::Button *doneButton() const { return m_done; }

    int numberOfComponents(ui::PickerView *) override { return 1; }
    int numberOfRows(ui::PickerView *, int) override { return m_rowNum; }
    QString titleForRow(ui::PickerView *picker, int row, int component) override;

    virtual void cancelButtonPressed();
    virtual void doneButtonPressed();

protected:
    void toolbarInit();

    ui::View *m_toolBar = nullptr;
    bool m_hidden = true;
    ChooseBlock m_chooseDataBlock;
    QVariantList m_dataArray;
    PQLabel *m_titleLabel = nullptr;
    ui::PickerView *m_pickerView = nullptr;
    int m_rowNum = 0;

private:
    ui::Button *m_cancel = nullptr;
    ui::Button *m_done = nullptr;
};
