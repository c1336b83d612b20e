#pragma once

#include <QString>
#include <QtGlobal>

// The desk's identity towards the backend, kept in config.txt in the program folder.
struct Credenciales {
    qint32 idEstablecimiento = 0;   // 0: not configured
    QString password;               // plain configuration password, in memory only
    QString impresoraAntigua;       // legacy locally configured printer name
    QString textoReservado;         // unused, written back as read
    QString passwordCodificada;     // scrambled password, upper-case hex
    qint16 noIniciarConSistema = 0; // 1: do not start with the session
    qint16 metcon = 0;              // stored transport choice
    qint16 numconfig = 0;           // configuration number 1 to 9
};
