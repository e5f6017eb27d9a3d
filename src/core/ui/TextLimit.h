#pragma once

class QLineEdit;

// Makes a line edit take at most `length` characters, the most its column stores (none when 0):
// typing stops there and a longer paste is cut in the box, where the user sees it. A character
// that would be cut in two at the limit is left out whole.
void LimitText(QLineEdit* line, int length);
