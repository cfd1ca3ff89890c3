#pragma once

#include "CodeReaderView.h"

#include "ui/ImageView.h"
#include "ui/Scheduler.h"
#include "ui/ViewController.h"

#include <QPointer>

// The scanner ("扫码助手"): the camera reader in a 240 x 240 window 100 below the top, four
// corner marks standing out of its corners, and a scan line that sweeps down the window every
// 3.0 s. The first code read stops the reader and hides the line; 1.0 s later the result screen
// is pushed with the code's text.
class SaoMiaoZhuShouViewController : public ui::ViewController
{
    Q_OBJECT
public:
    static constexpr int ReaderTop = 100;
    static constexpr int ReaderSize = 240;
    static constexpr int CornerSize = 26;
    static constexpr int CornerOverlap = 23;
    static constexpr int SweepMs = 3000;
    static constexpr int HandOnMs = 1000;

    // The reader's frames come from the settings' source unless one is given (tests).
    explicit SaoMiaoZhuShouViewController(CameraFrameSource *source = nullptr, QObject *parent = nullptr);
    ~SaoMiaoZhuShouViewController() override;

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Restarts the scan line's run from the window's top edge.
    void scannerReadView();
    void beginScan();
    void startReadView();
    // Pushes the result screen for a text.
    void pushViewControllerWithUrlString(const QString &text);

    CodeReaderView *readerView() const { return m_readerView; }
    ui::ImageView *scannerLine() const { return m_scannerLine; }
    QString resultURL() const { return m_resultURL; }
    // How far down the window the scan line is (0 at the top edge, 240 at the bottom).
    int scanLineOffset() const { return m_scannerLine ? m_scannerLine->y() - m_lineTop : 0; }
    bool hasTimer() const { return m_timer != 0; }

Q_SIGNALS:
    // A code was read (its text); the result screen follows 1.0 s later.
    void codeRead(const QString &text);

protected:
    void viewDidLoad() override;

private:
    void initData();
    void initilazeView();
    ui::ImageView *addImageViewWithImageName(const QString &name, const QRect &frame, int tag);
    void didRead(const QString &text);
    void jumpToNext();

    CameraFrameSource *m_source = nullptr;
    QPointer<CodeReaderView> m_readerView;
    QPointer<ui::ImageView> m_scannerLine;
    ui::Scheduler::Id m_timer = 0;
    ui::Scheduler::Id m_handOn = 0;
    QString m_resultURL;
    int m_lineTop = 0; // the line's y when on the window's top edge
};
