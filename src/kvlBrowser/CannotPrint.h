#pragma once

#include <QString>

// Tells the user that the document could not be printed and logs why.
void TellCannotPrint(const QString& reason);
