/*
 * Passes the root screen and parent unchanged to ui::NavigationController.
 */
#include "HPNavigationController.h"

HPNavigationController::HPNavigationController(ui::ViewController *root, QObject *parent)
    : ui::NavigationController(root, parent)
{ }
