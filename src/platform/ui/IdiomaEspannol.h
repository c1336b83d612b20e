#pragma once

class QCoreApplication;

// Makes the toolkit speak Spanish (Spain) whatever the locale of the Linux session: installs Qt's
// own Spanish translations on the application and makes the Spanish locale without thousands
// separator the default, which date pickers, calendars and number boxes follow. Call it once,
// before any window is built.
//
// Returns false when Qt's Spanish translation file is missing (package qt6-translations-l10n).
// The desk still works then: its message boxes set their Spanish button texts themselves.
bool ConfigurarIdiomaEspannol(QCoreApplication& aplicacion);
