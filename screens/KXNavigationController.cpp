/*
 * Hands the root screen and owner unchanged to the plain navigation stack.
 */
#include "KXNavigationController.h"

KXNavigationController::KXNavigationController(ui::ViewController *root, QObject *parent)
    : ui::NavigationController(root, parent)
{ }
