#pragma once

class QDialog;
class QToolBar;

// The report windows' tool bar `tlbClose`: one button, "&Close  ", that closes the window.
QToolBar* MakeCloseBar(QDialog* window);
