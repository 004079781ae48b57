#pragma once

#include <QByteArray>
#include <QString>

// An Ed25519 key pair made for one test run, standing in for the maker's release key.
class ThrowAwayKey final {
public:
    ThrowAwayKey();
    QByteArray publicKey() const { return m_public; }
    QString publicHex() const { return QString::fromLatin1(m_public.toHex()); }
    QByteArray secretKey() const { return m_secret; }
    // The detached signature of `data`.
    QByteArray sign(const QByteArray &data) const;

private:
    QByteArray m_public;
    QByteArray m_secret;
};
