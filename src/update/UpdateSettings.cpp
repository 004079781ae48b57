/*
 * Builds the update settings from installation-scope values, with built-in defaults for any that
 * are absent, and turns request paths into full server addresses.
 */
#include "update/UpdateSettings.h"

#include "common/SettingsStore.h"
#include "update/SignatureCheck.h"

#ifndef KALIDOR_UPDATE_PUBLIC_KEY
// Keeps the file compilable when the build defines no key macro.
#define KALIDOR_UPDATE_PUBLIC_KEY ""
#endif

QByteArray UpdateSettings::builtInPublicKey()
{
    return SignatureCheck::keyFromHex(QStringLiteral(KALIDOR_UPDATE_PUBLIC_KEY));
}

UpdateSettings UpdateSettings::load()
{
    auto text = [](const char *key, const char *fallback) {
        // Values are trimmed, so stray spaces in the settings file do not end up in addresses.
        return SettingsStore::installationValue(QLatin1String(key), QString::fromUtf8(fallback)).toString().trimmed();
    };
    UpdateSettings s;
    s.updateServer = text("UpdateServer", DefaultUpdateServer);
    s.makerMail = text("MakerMail", DefaultMakerMail);
    s.contactForm = text("ContactForm", DefaultContactForm);
    s.makerWebPage = text("MakerWebPage", DefaultMakerWebPage);
    s.onlineHelp = text("OnlineHelp", DefaultOnlineHelp);
    const QString key = QStringLiteral("UpdatePublicKey");
    // Whether the setting exists decides, not its content: a configured key that cannot be parsed
    // replaces the built-in one instead of falling back to it.
    s.publicKey = SettingsStore::installationHas(key)
                      ? SignatureCheck::keyFromHex(SettingsStore::installationValue(key).toString().trimmed())
                      : builtInPublicKey();
    return s;
}

QString UpdateSettings::serverAddress(const QString &path) const
{
    QString base = updateServer;
    if (!base.contains(QLatin1String("://")))
        base.prepend(QLatin1String("http://"));
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + path;
}
