#pragma once

#include "screens/PQLabel.h"
#include "screens/UIBaseViewController.h"

#include <QHostAddress>
#include <QPointer>

#include <memory>

class FtpServer;

namespace ui {
class View;
}

// The Wi-Fi share: while it is open in the serving state, a desktop on the same Wi-Fi reaches
// the album folder over FTP at the address it shows. Without Wi-Fi (or when the server cannot
// start, or the Wi-Fi goes away while serving) it shows the fail view with its retry button
// and nothing serves. Leaving while serving asks first; the server stops when the screen
// closes and when the application ends.
class FTPServerController : public UIBaseViewController
{
    Q_OBJECT
public:
    static constexpr quint16 DefaultPort = 2121;
    // How often the Wi-Fi is checked while serving.
    static constexpr int WifiCheckMs = 2000;

    explicit FTPServerController(QObject *parent = nullptr);
    ~FTPServerController() override;

    // Start step: serve when the Wi-Fi has an address, else show the fail view.
    void startStep();
    // "关闭".
    void closeStep();
    // Checks that the Wi-Fi still carries the served address; stops serving when not.
    void checkWifi();

    FtpServer *aServer() const { return m_server.get(); }
    ui::View *failView() const { return m_failView; }
    ui::View *successView() const { return m_successView; }
    bool isSuccess() const { return m_isSuccess; }
    PQLabel *addressLabel() const { return m_addressLabel; }
    PQLabel *failLabel() const { return m_failLabel; }

    // Tests: serve on another port (0 picks a free one).
    static void setServerPort(quint16 port);

Q_SIGNALS:
    // The start step ended (serving or not).
    void startStepFinished(bool serving);
    // Serving stopped because the Wi-Fi went away.
    void wifiLost();

protected:
    void viewDidLoad() override;
    void setBackButton() override { }

private:
    void buildSuccessView(const QString &address);
    void showFailView(const QString &text);
    void stopServer();

    std::unique_ptr<FtpServer> m_server;
    QPointer<ui::View> m_failView;
    QPointer<ui::View> m_successView;
    QPointer<PQLabel> m_failLabel;
    QPointer<PQLabel> m_addressLabel;
    bool m_isSuccess = false;
    QHostAddress m_servedAddress;
    quint64 m_wifiTimer = 0;
};
