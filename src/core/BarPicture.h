#pragma once

#include <QString>

// Writes the program's bar picture as "Bar.bmp" into `folder`, replacing a file of that name; the
// report pages draw their advancement bars with it. False with the reason when it cannot.
bool SaveBarPicture(const QString& folder, QString* reason = nullptr);
