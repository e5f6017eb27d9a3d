#pragma once

// What a program that shows web pages (the description editors, the print control) sets before it
// creates its QApplication: the browser engine shares its GL context with the widgets, and runs
// without its sandbox for the superuser, which the engine refuses to sandbox (pages would stay
// blank).
void PrepareWebEngine();
