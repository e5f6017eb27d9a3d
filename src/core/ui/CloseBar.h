#pragma once

class QDialog;
class QToolBar;

// The tool bar `tlbClose` of the report and preview windows: one button, "&Close  ", that closes
// the window.
QToolBar* MakeCloseBar(QDialog* window);
