// The small dialog that asks for one line of text on Windows: the question above a field that
// holds the current value (selected), OK and Cancel, centred on its owner, in the window's font.
// Built in memory, so the program needs no dialog resource. What was typed, or nothing on
// cancel or when the dialog cannot open.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace ordivax {

// The identifiers of its controls, by which tests find them.
inline constexpr int kIdPerguntaTexto = 100;
inline constexpr int kIdPerguntaCampo = 101;

std::optional<std::u16string> PerguntarTexto(HWND hDono, std::u16string_view sTitulo,
                                             std::u16string_view sPergunta,
                                             std::u16string_view sAtual);

}  // namespace ordivax
