#pragma once

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>

// File permissions as a normal user meets them, for the calling thread while the object lives:
// root's capabilities to read, write and own any file are dropped from its effective set and come
// back afterwards. Threads started meanwhile keep the reduced set. For a normal user there is
// nothing to drop.
class SinPrivilegiosDeArchivos {
public:
    SinPrivilegiosDeArchivos() {
        if (::geteuid() != 0) {
            return;
        }
        if (::syscall(SYS_capget, &cabecera, antes) != 0) {
            activo = false;
            return;
        }
        __user_cap_data_struct reducidos[2] = {antes[0], antes[1]};
        reducidos[0].effective &=
            ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        activo = ::syscall(SYS_capset, &cabecera, reducidos) == 0;
        restaurar = activo;
    }
    ~SinPrivilegiosDeArchivos() {
        if (restaurar) {
            ::syscall(SYS_capset, &cabecera, antes);
        }
    }
    SinPrivilegiosDeArchivos(const SinPrivilegiosDeArchivos&) = delete;
    SinPrivilegiosDeArchivos& operator=(const SinPrivilegiosDeArchivos&) = delete;

    // False when root's privileges could not be dropped: permissions would not stop this thread.
    bool Activo() const { return activo; }

private:
    __user_cap_header_struct cabecera{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct antes[2]{};
    bool activo = true;
    bool restaurar = false;
};

// A full disk as the process sees it: no file may grow beyond limite bytes while the object
// lives (RLIMIT_FSIZE). SIGXFSZ is ignored meanwhile, so a write past the limit fails with EFBIG
// instead of ending the process.
class DiscoLleno {
public:
    explicit DiscoLleno(rlim_t limite) {
        ::getrlimit(RLIMIT_FSIZE, &antes);
        senal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit nuevo = antes;
        nuevo.rlim_cur = limite;
        activo = ::setrlimit(RLIMIT_FSIZE, &nuevo) == 0;
    }
    ~DiscoLleno() {
        ::setrlimit(RLIMIT_FSIZE, &antes);
        std::signal(SIGXFSZ, senal);
    }
    DiscoLleno(const DiscoLleno&) = delete;
    DiscoLleno& operator=(const DiscoLleno&) = delete;

    bool Activo() const { return activo; }

private:
    rlimit antes{};
    void (*senal)(int) = nullptr;
    bool activo = false;
};
