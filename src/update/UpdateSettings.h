#pragma once

#include <QByteArray>
#include <QString>

// The maker's addresses and the key that proves the maker's downloads. They belong to the
// installation, not to the user: system-scope settings beside "DatabasePassword" (on Linux
// $XDG_CONFIG_DIRS/Sarvik/Kalidor.conf), each with a default built into the program.
struct UpdateSettings {
    QString updateServer; // "UpdateServer": plain HTTP server that serves /update/
    QString makerMail;    // "MakerMail"
    QString contactForm;  // "ContactForm"
    QString makerWebPage; // "MakerWebPage"
    QString onlineHelp;   // "OnlineHelp"
    QByteArray publicKey; // "UpdatePublicKey" (64 hex digits); the built-in key when absent

    static constexpr const char *DefaultUpdateServer = "http://update.example.invalid";
    static constexpr const char *DefaultMakerMail = "info@example.invalid";
    static constexpr const char *DefaultContactForm = "http://www.example.invalid/kontakt";
    static constexpr const char *DefaultMakerWebPage = "http://www.example.invalid/";
    static constexpr const char *DefaultOnlineHelp = "http://www.example.invalid/hilfe";

    // Reads the installation's values; absent ones take the defaults. A key setting that is not
    // 64 hex digits gives no key at all (every signature is then refused), never the built-in one.
    static UpdateSettings load();
    // The maker's public key compiled into the program (empty when the build was given none).
    static QByteArray builtInPublicKey();

    // The address of `path` ("/update/...") on the update server; a bare host name means HTTP.
    QString serverAddress(const QString &path) const;
};
