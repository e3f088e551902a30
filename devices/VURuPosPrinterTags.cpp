/*
 * Turns a byte string with inline tags into translated output: text between tags is copied, and
 * each tag found in the registered list is handed to the owner's events. A block is cut out up to
 * its closing tag and its content is decoded by the same routine before the block event sees it,
 * so inner blocks are translated before outer ones. Decoding a block also builds a map of its text
 * ranges and symbols, which the event can read and which the alignment function needs to pad or
 * cut. Tags are registered first and their kind of output is marked afterwards, because the
 * marking walks the tags already in the list.
 */
#include "VURuPosPrinterTags.h"

#include "VURuUtilTexto.h"

#include <algorithm>

// ---- Tags ----

void TVURuTag::SetNome(const std::string& Valor) {
  // The insert leaves at least one character, so back() is valid even for an empty value: ""
  // becomes "<>", and "</ce" becomes "</ce>".
  std::string n = LowerCase(Trim(Valor));
  if (n.empty() || n.front() != '<') n.insert(n.begin(), '<');
  if (n.back() != '>') n.push_back('>');
  fNome = std::move(n);
}

// The tag enters the list with an empty name, so AcharTag cannot find it until SetNome is called.
// The list owns it; the caller must not delete the returned pointer.
TVURuTag* TVURuTags::New() {
  auto* t = new TVURuTag();
  Add(t);
  return t;
}

int TVURuTags::Add(TVURuTag* Obj) {
  const int i = fLista.Add(Obj);
  // Read after the insertion, so the first tag gets 1.
  Obj->Sequencia = fLista.Count();
  return i;
}

TVURuTag* TVURuTags::AcharTag(const std::string& NomeTag) const {
  // Only the case is adjusted here, unlike in SetNome: the caller must pass the brackets, since
  // "n" does not match "<n>".
  const std::string nome = LowerCase(NomeTag);
  // Names are set after a tag is added (New, then SetNome), so the index is
  // filled on the first search of each name and checked on every hit.
  auto it = fIndice.find(nome);
  // The name is compared again because SetNome can rename a tag after it was indexed. A stale
  // entry falls through to the scan, which replaces it when another tag has the name.
  if (it != fIndice.end() && it->second->Nome() == nome) return it->second;
  // Scanning from the start makes the first registration win when a name is in the list twice. A
  // miss is not remembered, so an unknown tag walks the whole list each time.
  for (int i = 0; i < fLista.Count(); ++i) {
    if (fLista[i]->Nome() == nome) {
      fIndice[nome] = fLista[i];
      return fLista[i];
    }
  }
  return nullptr;
}

// ---- Processor ----

void TVURuTagProcessor::AddTags(const std::vector<std::string>& ArrayTags,
                                const std::vector<std::string>& ArrayHelpTags, bool TagEhBloco) {
  // Names and help texts are paired by position. With fewer helps than names the last tags get an
  // empty Ajuda, and surplus helps are ignored.
  for (std::size_t i = 0; i < ArrayTags.size(); ++i) {
    TVURuTag* t = fTags.New();
    t->SetNome(ArrayTags[i]);
    if (i < ArrayHelpTags.size()) t->Ajuda = ArrayHelpTags[i];
    t->EhBloco = TagEhBloco;
  }
}

void TVURuTagProcessor::Emitir(AnsiString& Resultado, std::string_view Pedaco, TVURuMapaTexto* Mapa,
                               TVURuTipoSaidaTag Saida) {
  // An empty piece leaves no trace: no range, no symbol mark and no event. A symbol tag that
  // translates to nothing therefore does not make its block a symbol block.
  if (Pedaco.empty()) return;
  const std::size_t inicio = Resultado.size();
  Resultado += Pedaco;
  if (Mapa && Saida == tsTexto) {
    // Text that continues where the last range ended extends it. "ab" followed by the unknown tag
    // "<x>" gives the single range [0, 5) instead of [0, 2) and [2, 5).
    if (!Mapa->Texto.empty() && Mapa->Texto.back().second == inicio)
      Mapa->Texto.back().second = Resultado.size();
    else
      Mapa->Texto.emplace_back(inicio, Resultado.size());
  }
  if (Mapa && Saida == tsSimbolo) Mapa->TemSimbolo = true;
  // Only pieces of the outermost text are reported: a block is reported once,
  // translated, not piece by piece.
  if (FChamada <= 1 && OnAdicionarBlocoResposta) OnAdicionarBlocoResposta(AnsiString(Pedaco));
}

AnsiString TVURuTagProcessor::DecodificarTagsFormatacao(const AnsiString& ABinaryString) {
  // No block surrounds the outermost text, so nobody would read a map of it.
  return Decodificar(ABinaryString, nullptr);
}

AnsiString TVURuTagProcessor::Decodificar(const AnsiString& ABinaryString, TVURuMapaTexto* Mapa) {
  // Returns before the nesting count is touched, and no event is called.
  if (!TraduzirTags) return ABinaryString;
  // The destructor lowers the count even when a handler throws. A count left too high would stop
  // Emitir from reporting the pieces of later texts.
  struct Nivel {
    int& c;
    explicit Nivel(int& x) : c(x) { ++c; }
    ~Nivel() { --c; }
  } nivel(FChamada);

  AnsiString resultado;
  resultado.reserve(ABinaryString.size());
  // Closing tags already searched for in vain, with the earliest position searched
  // from: no later search can find them, so an unclosed block costs one scan.
  std::unordered_map<std::string, int> semFechamento;
  // For "Oi<n>" the tag is at P = 3 with L = 3: the text before it is substr(0, 2), ultimo becomes
  // 5 and the next search starts at 6.
  int ultimo = 0;  // 1-based position of the last byte consumed
  int P = 0;
  AnsiString tag = LocalizarProximaTag(ABinaryString, ultimo + 1, P);
  while (P > 0) {
    int L = static_cast<int>(tag.size());
    Emitir(resultado,
           std::string_view(ABinaryString).substr(static_cast<std::size_t>(ultimo), static_cast<std::size_t>(P - 1 - ultimo)),
           Mapa, tsTexto);
    const TVURuTag* t = fTags.AcharTag(tag);
    AnsiString traduzida;
    TVURuTipoSaidaTag saida = tsTexto;
    if (!t) {
      traduzida = tag;  // unknown: copied, in lower case
    } else if (!t->EhBloco) {
      traduzida = TraduzirTag(tag);
      saida = t->Saida;
    } else {
      saida = tsComando;  // without its closing tag the opening tag is dropped
      // For "<ce>" this gives "</" + "ce>" = "</ce>".
      const std::string fechamento = "</" + tag.substr(1);
      const int inicioConteudo = P + L;  // 1-based
      int C = 0;
      auto sem = semFechamento.find(fechamento);
      if (sem == semFechamento.end() || inicioConteudo < sem->second) {
        int pos = 0;
        AnsiString t2 = LocalizarProximaTag(ABinaryString, inicioConteudo, pos);
        while (pos > 0) {
          // The first closing tag of that name ends the block, without counting nested openings.
          // In "<ce>a<ce>b</ce>c</ce>" the outer content is "a<ce>b", and the last "</ce>" is then
          // handled as a tag of its own.
          if (t2 == fechamento) {
            C = pos;
            break;
          }
          t2 = LocalizarProximaTag(ABinaryString, pos + static_cast<int>(t2.size()), pos);
        }
        if (C == 0) semFechamento[fechamento] = inicioConteudo;
      }
      // With C still 0, L is just the length of the opening tag, so what follows it is decoded as
      // part of the surrounding text.
      if (C > 0) {
        // In "<ce>Oi</ce>" at P = 1, the content starts at 5 and the closing tag is at C = 7, so
        // substr(4, 2) gives "Oi". L then becomes 7 + 5 - 1 = 11, which skips the whole block.
        const AnsiString conteudo = ABinaryString.substr(static_cast<std::size_t>(inicioConteudo - 1),
                                                         static_cast<std::size_t>(C - inicioConteudo));
        bool simboloDentro = false;
        traduzida = TraduzirBloco(tag, conteudo, simboloDentro);
        // A block that holds a symbol is not text, whatever it does with it.
        saida = simboloDentro && t->Saida == tsTexto ? tsComando : t->Saida;
        // Mapa belongs to the enclosing block. A text block that holds a symbol is emitted as a
        // command, which Emitir does not mark, so the symbol is passed outwards here.
        if (simboloDentro && Mapa && !traduzida.empty()) Mapa->TemSimbolo = true;
        L = C + static_cast<int>(fechamento.size()) - P;
      }
    }
    Emitir(resultado, traduzida, Mapa, saida);
    ultimo = P + L - 1;
    tag = LocalizarProximaTag(ABinaryString, ultimo + 1, P);
  }
  // With no tag at all ultimo is still 0 and the whole input is copied here.
  if (static_cast<std::size_t>(ultimo) < ABinaryString.size()) {
    Emitir(resultado, std::string_view(ABinaryString).substr(static_cast<std::size_t>(ultimo)), Mapa, tsTexto);
  }
  return resultado;
}

AnsiString TVURuTagProcessor::TraduzirTag(const AnsiString& ATag) {
  AnsiString r;
  // The result stays empty when tags are ignored or no handler is set, so the tag disappears from
  // the output.
  if (!ATag.empty() && !IgnorarTags && OnTraduzirTag) OnTraduzirTag(ATag, r);
  return r;
}

AnsiString TVURuTagProcessor::TraduzirTagBloco(const AnsiString& ATag, const AnsiString& ConteudoBloco) {
  // Called from outside the decoder, the content is itself the outermost text, so its pieces reach
  // OnAdicionarBlocoResposta.
  bool simbolo = false;
  return TraduzirBloco(ATag, ConteudoBloco, simbolo);
}

AnsiString TVURuTagProcessor::TraduzirBloco(const AnsiString& ATag, const AnsiString& ConteudoBloco,
                                            bool& TemSimbolo) {
  // The raw content is the result until a handler replaces it. Inside "<ignorar_tags>" it is never
  // decoded, so a "<n>" there is printed as written.
  AnsiString r = ConteudoBloco;
  if (ATag.empty() || IgnorarTags || ATag == "<ignorar_tags>") return r;
  TVURuMapaTexto mapa;
  // Pushed before decoding so that the handlers of inner tags can see which blocks surround them.
  // It is popped before this block's own handler runs, so that handler sees only the outer ones.
  fBlocosAbertos.push_back(ATag);
  AnsiString decodificado;
  try {
    decodificado = Decodificar(ConteudoBloco, &mapa);
  } catch (...) {
    // Without this pop, an exception in an inner handler would leave later texts looking as if
    // they were inside this block.
    fBlocosAbertos.pop_back();
    throw;
  }
  fBlocosAbertos.pop_back();
  // Must be read before the swap below, which moves this block's map into fMapaBloco. The early
  // return above leaves the caller's value as it was.
  TemSimbolo = mapa.TemSimbolo;
  if (OnTraduzirTagBloco) {
    // Inner blocks are translated while the content is decoded, so only this
    // block's own map is in place while its handler runs.
    std::swap(fMapaBloco, mapa);
    // Puts the previous map back even when the handler throws.
    struct Volta {
      TVURuMapaTexto& a;
      TVURuMapaTexto& b;
      ~Volta() { std::swap(a, b); }
    } volta{fMapaBloco, mapa};
    OnTraduzirTagBloco(ATag, decodificado, r);
  }
  return r;
}

void TVURuTagProcessor::RetornarTags(TStringList& AStringList, bool IncluiAjuda) const {
  AStringList.Clear();
  // The list is kept in Sequencia order (tags are only ever appended).
  for (int i = 0; i < fTags.Count(); ++i) {
    const TVURuTag* t = fTags.Objects(i);
    std::string linha = t->Nome();
    // With help, a line looks like "<ce> - Bloco - Texto Centralizado" for a block and "</fn> -
    // Fonte Normal" for a simple tag.
    if (IncluiAjuda) {
      if (t->EhBloco) linha += " - Bloco";
      linha += " - " + t->Ajuda;
    }
    AStringList.Add(linha);
  }
}

// ---- The POS printer's tag language ----

void AdicionarTagsPosPrinter(TVURuTagProcessor& p) {
  // On and off switches are separate simple tags, not blocks, so a style may be opened in one text
  // and closed in another. Each help text must stay at the same position as its tag.
  p.AddTags({"<e>", "</e>", "<a>", "</a>", "<n>", "</n>", "<s>", "</s>", "<c>", "</c>", "<i>", "</i>", "</fn>"},
            {"Liga Expandido", "Desliga Expandido", "Liga Altura Dupla", "Desliga Altura Dupla", "Liga Negrito",
             "Desliga Negrito", "Liga Sublinhado", "Desliga Sublinhado", "Liga Condensado", "Desliga Condensado",
             "Liga Italico", "Desliga Italico", "Fonte Normal"},
            false);
  p.AddTags({"</fa>", "</fb>", "<in>", "</in>", "</ae>", "</ce>", "</ad>"},
            {"Liga Fonte Tipo A (normal)", "Liga Fonte Tipo B (condensada)", "Liga Fonte Invertida (Fundo Preto)",
             "Desliga Fonte Invertida", "Liga Alinhamento a Esquerda", "Liga Alinhamento ao Centro",
             "Liga Alinhamento a Direita"},
            false);
  p.AddTags({"</linha_simples>", "</linha_dupla>", "</pular_linhas>"},
            {"Imprime Linha Simples", "Imprime Linha Dupla", "Pula N Linhas de acordo com propriedade do componente"},
            false);
  p.AddTags({"</logo>", "</corte>", "</corte_parcial>", "</corte_total>", "</abre_gaveta>", "</beep>", "</zera>",
             "</lf>", "</cr>", "</reset>"},
            {"Imprime Logotipo já gravado na Impressora (use utilitário do fabricante)",
             "Efetua Corte, conforme configuração de \"TipoCorte\"",
             "Efetua Corte Parcial no Papel (não disponivel em alguns modelos)", "Efetua Corte Total no papel",
             "Aciona a abertura da Gaveta de Dinheiro", "Emite um Beep na Impressora (não disponivel em alguns modelos)",
             "Reseta as configurações de Fonte Alinhamento.<LF>Ajusta Página de Código e Espaço entre Linhas",
             "Pula para a própxima linha", "Retorna para o Inicio da Linha",
             "Reseta as configurações de Fonte Alinhamento"},
            false);
  // "</ad>", "</ae>" and "</ce>" are also registered above as simple tags. After its opening tag
  // such a tag closes the block; standing alone it is translated by itself.
  p.AddTags({"<ad>", "<ae>", "<ce>"}, {"Texto Alinhado a Direita", "Texto Alinhado a Esquerda", "Texto Centralizado"},
            true);
  p.AddTags({"<ean8>", "<ean13>", "<std>", "<inter>", "<code11>", "<code39>", "<code93>", "<code128>", "<upca>",
             "<upce>", "<codabar>", "<msi>", "<code128a>", "<code128b>", "<code128c>", "<qrcode>"},
            {"Cod.Barras EAN8 - 7 numeros e 1 dig.verificador", "Cod.Barras EAN13 - 12 numeros e 1 dig.verificador",
             "Cod.Barras \"Standard 2 of 5\" - apenas números, tamanho livre",
             "Cod.Barras \"Interleaved 2 of 5\" - apenas números, tamanho PAR",
             "Cod.Barras Code11 - apenas números, tamanho livre",
             "Cod.Barras Code39 - Aceita: 0..9,A..Z, ,$,%,*,+,-,.,/, tamanho livre",
             "Cod.Barras Code93 - Aceita: 0..9,A..Z,-,., ,$,/,+,%, tamanho livre",
             "Cod.Barras Code128 - Todos os caracteres ASCII, tamanho livre",
             "Cod.Barras UPCA - 11 numeros e 1 dig.verificador", "Cod.Barras UPCE - 11 numeros e 1 dig.verificador",
             "Cod.Barras CodaBar - Aceita: 0..9,A..D,a..d,$,+,-,.,/,:, tamanho livre",
             "Cod.Barra MSI - Apenas números, 1 dígito verificador", "Cod.Barras Code128 - Subtipo A",
             "Cod.Barras Code128 - Subtipo B (padrão) = <code128>",
             "Cod.Barras Code128 - Subtipo C (informar valores em BCD)", "Cod.Barras QrCode"},
            true);
  // Blocks and simple tags alternate in this part of the list, so each row carries its own flag
  // and is added singly to keep the order.
  struct Uma {
    const char* nome;
    bool bloco;
    const char* ajuda;
  };
  // "<qrcode>" is already registered with the barcodes. Both entries are listed by RetornarTags,
  // while AcharTag returns the earlier one.
  static const Uma kUmaAUma[] = {
      {"<abre_gaveta>", true, "Abertura de Gaveta Específica (1 ou 2)"},
      {"<barra_mostrar>", true, "Configura se deve exibir conteudo abaixo do Cod.Barras: 0-NAO; 1-SIM"},
      {"<barra_largura>", true, "Configura a Largura das Barras do Cod.Barras: 0 a 5. (0=default)"},
      {"<barra_altura>", true, "Configura a Altura do Cod.Barras: 0 a 255. (0=default)"},
      {"<qrcode>", true, "Imprime QRCode de acordo com \"ConfigQRCode\""},
      {"<qrcode_tipo>", true, "Configura o Tipo de QRCode: 1,2"},
      {"<qrcode_largura>", true, "Configura a Largura do QRCode: 1 a 16"},
      {"<qrcode_error>", true, "Configura o Error Level do QRCode: 0 a 3"},
      {"<bmp>", true,
       "Imprime Imagem BMP monocromática. Conteúdo pode ser: Path da Imagem, Stream em Base64 ou AscII Art (0 e 1)"},
      {"<mp>", false, "Liga Modo de Impressão em Página (em memória)"},
      {"</mp>", false, "Desliga Modo de Impressão Página (em memória)"},
      {"</mp_imprimir>", false, "Comanda a Impressão da Página na memória"},
      {"<mp_direcao>", true,
       "Direção Texto no Modo Página: 0-Esquerda/Direta, 1-Topo/Baixo, 2-Direita/Esquerda, 3-Baixo/Topo"},
      {"<mp_esquerda>", true, "Posição Inicial Horizontal Modo Página (Esquerda)"},
      {"<mp_topo>", true, "Posição Inicial Vertical Modo Página (Topo)"},
      {"<mp_largura>", true, "Largura da Região no Modo Página"},
      {"<mp_altura>", true, "Altura da Região no Modo Página"},
      {"<mp_espaco>", true, "Espaço entre Linhas na Região no Modo Página"},
      {"</mp_configurar>", false, "Envia a configuração de Coordenadas da Região e direção do Modo Página"},
      {"<mp_pos>", true, "Define Posição X,Y no Modo Página"},
      {"<logo_imprimir>", true, "Configura a Impressão ou não do Logo Tipo: 0-NÃO, 1-SIM (default = 1)"},
      {"<logo_kc1>", true, "Configura a posição KC1 do Logo a ser impresso. Ex: 0=48"},
      {"<logo_kc2>", true, "Configura a posição KC2 do Logo a ser impresso. Ex: 1=49"},
      {"<logo_fatorx>", true, "Configura o aumento Horizonal do Logo, de 1 a 4"},
      {"<logo_fatory>", true, "Configura o aumento Vertical do Logo, de 1 a 4"},
      {"<ignorar_tags>", true, "Ignora todas as Tags contidas no Bloco"},
  };
  for (const Uma& u : kUmaAUma) p.AddTags({u.nome}, {u.ajuda}, u.bloco);

  // Has to follow the last AddTags, since a tag added later would keep the default tsComando.
  MarcarSaidasTags(p);
}

void MarcarSaidasTags(TVURuTagProcessor& p) {
  // What the alignment blocks count: the line tags and the blocks that give
  // text print characters; the barcodes, QR codes, images and the logo are
  // symbols.
  static const std::unordered_map<std::string, TVURuTipoSaidaTag> kSaidas = {
      {"<ad>", tsTexto},        {"<ae>", tsTexto},          {"<ce>", tsTexto},        {"<ignorar_tags>", tsTexto},
      {"</linha_simples>", tsTexto}, {"</linha_dupla>", tsTexto}, {"<ean8>", tsSimbolo}, {"<ean13>", tsSimbolo},
      {"<std>", tsSimbolo},     {"<inter>", tsSimbolo},     {"<code11>", tsSimbolo},  {"<code39>", tsSimbolo},
      {"<code93>", tsSimbolo},  {"<code128>", tsSimbolo},   {"<upca>", tsSimbolo},    {"<upce>", tsSimbolo},
      {"<codabar>", tsSimbolo}, {"<msi>", tsSimbolo},       {"<code128a>", tsSimbolo}, {"<code128b>", tsSimbolo},
      {"<code128c>", tsSimbolo}, {"<qrcode>", tsSimbolo},   {"<bmp>", tsSimbolo},     {"</logo>", tsSimbolo}};
  for (int i = 0; i < p.Tags().Count(); ++i) {
    TVURuTag* t = p.Tags().Objects(i);
    // Matching by name marks every entry that shares a name, so both "<qrcode>" entries become
    // symbols.
    auto it = kSaidas.find(t->Nome());
    if (it != kSaidas.end()) t->Saida = it->second;
  }
}

// The content is treated as one line: a line feed in it takes no column and does not restart the
// count. The map must describe exactly these bytes, with its ranges in ascending order.
AnsiString AlinharTextoDoBloco(const std::string& ATag, const AnsiString& b, const TVURuMapaTexto& mapa,
                               int Colunas, bool UTF8) {
  // Only the printable characters take columns (in UTF-8 a character's
  // continuation bytes take none); command bytes are kept wherever they are,
  // so a style switched on inside the block is switched off again even when
  // the text is cut to the columns.
  const int colunas = std::max(0, Colunas);
  // In UTF-8, C3 A9 is one character: C3 counts, while A9 & C0 is 80 and does not. In a
  // single-byte page both bytes count.
  const auto novoCaractere = [UTF8](unsigned char c) {
    return c >= 0x20 && c != 0x7F && !(UTF8 && (c & 0xC0) == 0x80);
  };
  AnsiString corpo;
  corpo.reserve(b.size());
  int caracteres = 0;
  bool cortando = false;
  std::size_t i = 0;
  for (const auto& [inicio, fim] : mapa.Texto) {
    // Copies the command bytes between the previous text range and this one, whether or not the
    // text is already being cut.
    corpo.append(b, i, inicio - i);
    for (std::size_t k = inicio; k < fim; ++k) {
      const unsigned char c = static_cast<unsigned char>(b[k]);
      if (novoCaractere(c)) {
        // The cut starts at the first character that does not fit, not when the columns are full.
        // The continuation bytes of the last character kept are therefore still copied, and it is
        // not split.
        if (caracteres == colunas) cortando = true;
        if (!cortando) ++caracteres;
      }
      if (!cortando) corpo.push_back(b[k]);
    }
    i = fim;
  }
  // Copies what follows the last range; with no text range at all this is the whole content.
  corpo.append(b, i, AnsiString::npos);
  // Never negative, because the count stops at colunas.
  const int falta = colunas - caracteres;
  // With 10 columns and 3 characters, falta is 7: "<ce>" puts 3 spaces on the left and 4 on the
  // right, "<ad>" puts 7 on the left, "<ae>" puts 7 on the right.
  const int esquerda = ATag == "<ce>" ? falta / 2 : ATag == "<ad>" ? falta : 0;
  // The padding goes outside the content's own command bytes, so a style switched on and off
  // inside the block does not cover it.
  return AnsiString(static_cast<std::size_t>(esquerda), ' ') + corpo +
         AnsiString(static_cast<std::size_t>(falta - esquerda), ' ');
}
