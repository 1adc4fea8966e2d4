// The TLS context of the tests' own raw servers: the fixtures' certificate for 127.0.0.1 and its key.
// Header-only; tests only (VURIZ_HTTP_FIXTURES names the fixtures' folder).
#pragma once

#include <openssl/ssl.h>

#include <stdexcept>
#include <string>

namespace HTTP::Testing {

// A server context holding the test certificate, which the caller frees with SSL_CTX_free. Throws,
// naming `server`, when the certificate or its key cannot be loaded.
inline SSL_CTX* serverContextWithTestCertificate(const std::string& server) {
    const std::string fixtures = VURIZ_HTTP_FIXTURES;
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (!context || SSL_CTX_use_certificate_chain_file(context, (fixtures + "/server.pem").c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context, (fixtures + "/server.key").c_str(), SSL_FILETYPE_PEM) != 1) {
        if (context) SSL_CTX_free(context);
        throw std::runtime_error(server + " cannot load its certificate");
    }
    return context;
}

}  // namespace HTTP::Testing
