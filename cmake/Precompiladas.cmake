# Precompiled headers: the Qt and standard headers that nearly every file reads, parsed once per
# library instead of once per file. Three sets, so that each layer sees only what it may use:
# desk_core no widgets, the windows no test library. The tests, each one executable, reuse the
# support library's set instead of building 95 of their own (which is why a test's own extra
# definitions, such as DESK_EJECUTABLE, must never be read by these headers).
#
# Measured on the two-core machine with clang, ASan and UBSan: a window test file went from 6.0 s
# to 3.0 s; with g++ the same header set saved only 15 %.

set(DESK_PRECOMPILADAS_CORE
    <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QList> <QLoggingCategory> <QObject>
    <QScopeGuard> <QString> <QStringList> <QTimer> <QtGlobal>
    <algorithm> <array> <chrono> <functional> <limits> <memory> <optional> <utility> <vector>)
set(DESK_PRECOMPILADAS_VENTANAS
    ${DESK_PRECOMPILADAS_CORE}
    <QCheckBox> <QComboBox> <QEvent> <QHBoxLayout> <QLabel> <QLineEdit> <QPointer>
    <QPushButton> <QTreeWidget> <QVBoxLayout> <QWidget>)
set(DESK_PRECOMPILADAS_PRUEBAS
    ${DESK_PRECOMPILADAS_VENTANAS}
    <QtTest> <QJsonArray> <QJsonDocument> <QJsonObject> <QProcess> <QSignalSpy> <QTemporaryDir>)
