#pragma once

#include "ui/NavigationController.h"

// The window's root stack, holding the sign-in screen. Portrait only, like every stack of the
// application; the interactive swipe back is off.
class KXNavigationController : public ui::NavigationController
{
    Q_OBJECT
public:
    explicit KXNavigationController(ui::ViewController *root = nullptr, QObject *parent = nullptr);

    bool shouldAutorotate() const { return true; }
    // Portrait (the orientation mask 2).
    int supportedInterfaceOrientations() const { return 2; }
};
