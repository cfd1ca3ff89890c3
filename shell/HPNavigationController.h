#pragma once

#include "ui/NavigationController.h"

// The stack of the signed-in screens, with the home screen at its root. Portrait only, like every stack of the
// application; the interactive swipe back is off.
class HPNavigationController : public ui::NavigationController
{
    Q_OBJECT
public:
    explicit HPNavigationController(ui::ViewController *root = nullptr, QObject *parent = nullptr);

    bool shouldAutorotate() const { return true; }
    // Portrait (the orientation mask 2).
    int supportedInterfaceOrientations() const { return 2; }
};
