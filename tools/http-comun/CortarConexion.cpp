/*
 * Finds the process's open descriptor whose IPv4 local and peer ports match the request's, and
 * shuts it down in both directions.
 */
#include "CortarConexion.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <filesystem>

void CortarConexion(const httplib::Request& peticion) {
    std::error_code error;
    // With the error_code overload, an unreadable /proc/self/fd ends the loop silently and nothing
    // is cut.
    for (const auto& entrada : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const int fd = std::atoi(entrada.path().filename().c_str());
        sockaddr_in local{};
        sockaddr_in remoto{};
        socklen_t longitud = sizeof local;
        // Descriptors that are not IPv4 sockets fail here and are skipped.
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &longitud) != 0 ||
            local.sin_family != AF_INET || ntohs(local.sin_port) != peticion.local_port) {
            continue;
        }
        longitud = sizeof remoto;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&remoto), &longitud) != 0 ||
            ntohs(remoto.sin_port) != peticion.remote_port) {
            continue;
        }
        ::shutdown(fd, SHUT_RDWR);
        // Only the first match is shut down.
        return;
    }
}
