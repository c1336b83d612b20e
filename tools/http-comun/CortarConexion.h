#pragma once

namespace httplib {
struct Request;
}

// Ends the connection of a request without an answer: the client sees the transfer fail.
// cpp-httplib offers no way to drop a connection from a handler, so the server side of this
// request's socket is found among the process's descriptors and shut down; the response httplib
// writes afterwards goes nowhere.
void CortarConexion(const httplib::Request& peticion);
