// SPDX-License-Identifier: GPL-3.0-or-later
#include "LanguageFile.h"

#include <QSet>
#include <QXmlStreamReader>

namespace LanguageFile {

// Turns XML bytes into a map that holds every requested key, walking root, lang and key elements
// in one forward pass. The map is seeded with empty texts first, so it also serves as the list of
// element names to accept. Malformed or empty content returns nothing and leaves absent untouched.
std::optional<QVariantMap> parse(const QByteArray& content, const QStringList& keys, QStringList* absent) {
    QVariantMap texts;
    for (const QString& key : keys)
        texts.insert(key, QString());

    QXmlStreamReader reader(content);
    bool langSeen = false;
    QSet<QString> found;
    if (reader.readNextStartElement()) { // the root element, whatever its name
        while (reader.readNextStartElement()) {
            if (reader.name() != QLatin1String("lang") || langSeen) {
                reader.skipCurrentElement();
                continue;
            }
            langSeen = true;
            while (reader.readNextStartElement()) {
                const QString name = reader.name().toString();
                if (!texts.contains(name) || found.contains(name)) {
                    reader.skipCurrentElement();
                    continue;
                }
                found.insert(name);
                // Child elements add their text; without this option one would raise an error and
                // reject the file.
                texts.insert(name, reader.readElementText(QXmlStreamReader::IncludeChildElements));
            }
        }
    }
    // Read to the end so that a fault anywhere in the file rejects all of it.
    while (!reader.atEnd())
        reader.readNext();
    // Tested only after the drain, since an error also ends the loops above.
    if (reader.hasError())
        return std::nullopt;
    if (absent) {
        absent->clear();
        for (const QString& key : keys)
            if (!found.contains(key))
                absent->append(key);
    }
    return texts;
}

} // namespace LanguageFile
