#pragma once
// Skins are Qt style sheets ("*.qss", UTF-8, at most 1 MiB) in the system folder's "skins/"
// and the data folder's "skins/"; a user's own file wins over ours of the same name.

#include <QString>
#include <QStringList>

// The name meaning the toolkit's own look.
QString DefaultSkinName();
// The skin a first start gets.
QString FirstRunSkinName();
QString SystemSkinsFolder();
QString UserSkinsFolder();
// "Windows default theme", then every skin file's name, sorted, each once.
QStringList SkinNames();
// The file of the name: the user's, else ours; empty when neither has it (or the name is not
// a plain file name).
QString SkinFile(const QString& name);
// The sheet's text, cleaned to change the look only (what was dropped is logged as a warning
// naming the skin); empty with *why when the file is too large or unreadable.
QString ReadSkinText(const QString& file, QString* why);
// The file a skin's url() may read: a file inside one of the two skins folders (relative names
// start from the skin's own folder), links resolved; empty for anything else.
QString SkinUrlPath(const QString& url, const QString& skinFolder);
// The stored "LastSkin" (with def as its default); def again when that is empty.
QString SkinToLoadAtStart(const QString& def);
void RememberSkin(const QString& name);
