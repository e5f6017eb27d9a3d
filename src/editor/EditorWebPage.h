#pragma once

#include "platform/SafeWebPage.h"

// The editor's page: it goes nowhere but where the editor sends it, and opens no windows.
class EditorWebPage : public SafeWebPage
{
    Q_OBJECT

public:
    explicit EditorWebPage(QWebEngineProfile* profile) : SafeWebPage(profile) {}
};
