/*
 * Returns the register template compiled into the Qt resources as raw bytes, or an empty array if
 * it cannot be opened.
 */
#include "register/template/TemplateImage.h"

#include <QFile>

QByteArray TemplateImage::bytes()
{
    QFile file(QStringLiteral(":/register/Vorlage.czw"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
