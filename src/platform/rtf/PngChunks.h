#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace richtext::detail {

// The PNG a picture is decoded from: the file's signature and its chunks that draw the picture (header, palette,
// transparency, gamma and colour, pixel data, end), each copied whole with its checksum. Text and colour-profile
// chunks, which the PNG library inflates or buffers at whatever size they claim, and chunks it does not know are
// left out; they change nothing on screen. Nothing when the bytes are no PNG, or when a chunk claims more bytes
// than the file holds: such a file is damaged, and the library would take the memory the chunk claims before it
// found out.
std::optional<QByteArray> pngToDecode(QByteArrayView file);

} // namespace richtext::detail
