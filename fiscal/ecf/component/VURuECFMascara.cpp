/*
 * Works in code points rather than bytes: line, mask and value are all decoded from UTF-8 first,
 * so one index means one character in each of them, and the filled line is encoded again at the
 * end.
 */
#include "VURuECFMascara.h"

#include <cstddef>
#include <vector>

#include "VURuUtilTexto.h"

namespace {

std::u32string CodigosDe(const std::string& Texto) {
  std::u32string r;
  r.reserve(Texto.size());
  for (std::size_t p = 0; p < Texto.size();) r.push_back(LerUTF8(Texto, p));
  return r;
}

}  // namespace

std::string PreencheCampoMascara(const std::string& Linha, const std::string& Mascara, char Letra,
                                 bool AlinharDireita, const std::string& Valor) {
  const std::u32string mascara = CodigosDe(Mascara);
  std::u32string linha = CodigosDe(Linha);
  linha.resize(mascara.size(), U' ');
  const std::u32string valor = CodigosDe(Valor);

  std::vector<std::size_t> posicoes;
  for (std::size_t i = 0; i < mascara.size(); ++i)
    if (mascara[i] == static_cast<char32_t>(static_cast<unsigned char>(Letra))) posicoes.push_back(i);

  const std::size_t n = posicoes.size();
  for (std::size_t k = 0; k < n; ++k) {
    char32_t c = U' ';
    if (!AlinharDireita) {
      if (k < valor.size()) c = valor[k];
    } else {
      // The k-th position from the field's end takes the k-th character from the value's end.
      const std::size_t doFim = n - 1 - k;
      // With four mask positions and the value "12", k = 3 gives doFim 0 and takes '2', k = 2
      // takes '1', and the first two stay blank; a longer value loses its front.
      if (doFim < valor.size()) c = valor[valor.size() - 1 - doFim];
    }
    linha[posicoes[k]] = c;
  }

  std::string r;
  r.reserve(linha.size());
  for (char32_t c : linha) AcrescentarUTF8(r, c);
  return r;
}
