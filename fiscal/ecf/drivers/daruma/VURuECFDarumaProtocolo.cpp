#include "VURuECFDarumaProtocolo.h"

#include <algorithm>

#include "VURuDevice.h"
#include "VURuECFClass.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace daruma {

namespace {

int Numero(const AnsiString& Texto) { return StrToIntDef(Texto, 0); }

const TModeloDaruma kModelosMFD[] = {
    {"010053", fs600, "FS-600", ""},     {"010054", fs2100T, "FS-2100T", ""}, {"010058", fs600USB, "FS-600 USB", ""},
    {"010059", fs700L, "FS-700L", ""},   {"010060", fs700H, "FS-700H", ""},   {"010061", fs700M, "FS-700M", ""},
    {"010063", fsMACH1, "MACH1", ""},    {"010064", fsMACH2, "MACH2", ""},    {"010062", fsMACH3, "MACH3", ""},
};
const TModeloDaruma kModelosAntigos[] = {
    {":10043", fs345, "FS-345", "345"},
    {":10033", fs315, "FS-315", "315"},
    {":10004", fs2000, "FS-2000", "2000"},
};

}  // namespace

std::string InteiroDoisDigitos(int Valor) { return InteiroComZeros(Valor, 2); }

AnsiString MontaQuadroComando(const AnsiString& Comando) {
  if (Comando.empty()) return "";
  const bool comandoFS = Comando[0] == FS;
  const bool statusGS06 = Comando.size() >= 2 && Comando[0] == GS && Comando[1] == 0x06;
  if (!comandoFS && !statusGS06) return Comando + CR;
  char xorBytes = 0;
  for (char b : Comando) xorBytes = static_cast<char>(xorBytes ^ b);
  AnsiString quadro = Comando + xorBytes;
  if (comandoFS && (xorBytes == ESC || xorBytes == FS || xorBytes == GS)) quadro += '\0';
  return quadro;
}

AnsiString ExtraiRetorno(const AnsiString& Recebido) {
  std::size_t inicio = Recebido.find(':');
  if (inicio == AnsiString::npos) return "";
  while (inicio + 1 < Recebido.size() && Recebido[inicio + 1] == ':') ++inicio;
  if (Recebido.find(CR, inicio) == AnsiString::npos) return "";
  return Recebido.substr(inicio);
}

std::string CampoNumerico(const std::string& Campo, double Valor, int Casas, int Largura) {
  double fator = 1;
  for (int i = 0; i < Casas; ++i) fator *= 10;
  const double escalado = ArredondarMeioPar(Valor * fator, 0);
  const std::string digitos = escalado >= 0 && escalado < 1e18 ? std::to_string(static_cast<std::int64_t>(escalado)) : "";
  if (digitos.empty() || static_cast<int>(digitos.size()) > Largura)
    throw EVURuECFCMDInvalido(TextoNativo(Campo + " " + FloatToStr(Valor) + " não cabe no campo da impressora (" +
                                          std::to_string(Largura) + " dígitos" +
                                          (Casas > 0 ? ", " + std::to_string(Casas) + " decimais" : std::string()) +
                                          ")"));
  return std::string(static_cast<std::size_t>(Largura) - digitos.size(), '0') + digitos;
}

AnsiString CampoDaResposta(const AnsiString& Texto, std::size_t Inicio, std::size_t Tamanho) {
  std::size_t fim = Texto.size();
  if (fim > 0 && Texto[fim - 1] == CR) --fim;
  if (Inicio == 0 || Inicio - 1 + Tamanho > fim)
    throw EVURuECFRespostaInvalida("Daruma", "resposta curta para o campo de " + std::to_string(Tamanho) +
                                                 " bytes na posição " + std::to_string(Inicio));
  return Texto.substr(Inicio - 1, Tamanho);
}

bool CodigosInteiros(const AnsiString& Quadro, const AnsiString& Resposta, bool FS2000) {
  // The FS-2000 answers every command with its error in positions 3-4.
  if (FS2000) {
    const std::size_t fim = !Resposta.empty() && Resposta.back() == CR ? Resposta.size() - 1 : Resposta.size();
    return fim >= 4 && DigitoHexa(Resposta[2]) >= 0 && DigitoHexa(Resposta[3]) >= 0;
  }
  if (Quadro.size() <= 2 || Quadro[0] != FS || Quadro[1] == 'R') return true;
  if (Resposta.size() < 8) return false;
  return std::all_of(Resposta.begin() + 1, Resposta.begin() + 8, [](char c) { return c >= '0' && c <= '9'; });
}

TCodigosResposta CodigosResposta(const AnsiString& Quadro, const AnsiString& Resposta, bool FS2000) {
  TCodigosResposta c;
  if (Resposta.rfind(":E", 0) == 0) c.Erro = Numero(Posicoes(Resposta, 3, 2));
  if (FS2000 && Posicoes(Resposta, 3, 2) != "00") c.Erro = Numero(Posicoes(Resposta, 3, 2));
  if (Quadro.size() > 2 && Quadro[0] == FS && Quadro[1] != 'R') {
    c.Erro = Numero(Posicoes(Resposta, 2, 2));
    c.ErroSTD = Numero(Posicoes(Resposta, 4, 3));
    c.CodAviso = Numero(Posicoes(Resposta, 7, 2));
  }
  if (FS2000 && c.Erro == 8) c.Erro = 0;
  return c;
}

std::string TextoRecusa(const std::string& Modelo, const std::string& Mensagem, int ErroSTD) {
  std::string texto = "Erro retornado pela Impressora: " + Modelo + "\r\n\r\n" + Mensagem;
  if (ErroSTD != 0)
    texto += "\r\nErro estendido (" + InteiroComZeros(ErroSTD, 3) + " -> " + DescricaoErroEstendido(ErroSTD) + ")";
  return texto;
}

const std::vector<AnsiString>& ComandosImpressao() {
  static const std::vector<AnsiString> k = {
      AnsiString(1, '\0'), "\x03", "\x0E", "\x0F", "\x12", "\x14", "\x16",
      "\x1B\x0E", "\x1B\x0F", "\x1BW0", "\x1BW1", "\x1BG0", "\x1BG1",
      AnsiString("\x1B" "E", 2) + '\0', "\x1B" "E\x01", AnsiString("\x1B-", 2) + '\0', "\x1B-\x01",
      AnsiString("\x1B.", 2) + '\0', "\x1B.\x01", AnsiString("\x1B*", 2) + '\0', "\x1B*\x01",
      "\x1B\x40\x18", "\x1B\x40"};
  return k;
}

const TModeloDaruma* ModeloMFD(const std::string& Codigo) {
  for (const auto& m : kModelosMFD)
    if (Codigo == m.Codigo) return &m;
  return nullptr;
}

const TModeloDaruma* ModeloAntigo(const std::string& Inicio) {
  for (const auto& m : kModelosAntigos)
    if (Inicio == m.Codigo) return &m;
  return nullptr;
}

int DigitoHexa(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  return -1;
}

AnsiString ComandoCodigoBarras(int Tipo, const AnsiString& Codigo, const TVURuECFConfigBarras& Config,
                               bool FormaBytes) {
  const int largura = std::clamp(Config.LarguraLinha, 2, 5);
  const int altura = Config.Altura == 0 ? (FormaBytes ? 50 : 5) : std::clamp(Config.Altura, 5, 99);
  const int texto = Config.MostrarCodigo ? 1 : 0;
  AnsiString r = "\x1B" "b";
  if (FormaBytes) {
    for (int v : {Tipo, largura, altura, texto}) r += static_cast<char>(v);
    return r + Codigo + AnsiString("\x00\x16\x12", 3);
  }
  r += InteiroComZeros(Tipo, 2) + std::to_string(largura) + InteiroComZeros(altura, 2) + InteiroComZeros(texto, 2);
  return r + Codigo + '\0';
}

std::string MontaTiposDocumento(const TVURuECFTipoDocumentoSet& Documentos) {
  bool outro = false;
  for (int t = docRZ; t <= docNenhum; ++t)
    if (t != docTodos && Documentos.Contem(static_cast<TVURuECFTipoDocumento>(t))) outro = true;
  std::string r;
  if (!outro) r = std::string(18, '1');
  else
    for (int t = docRZ; t <= docLMF; ++t) r += Documentos.Contem(static_cast<TVURuECFTipoDocumento>(t)) ? '1' : '0';
  return r + std::string(31 - r.size(), '1');
}

int TipoCodigoBarras(const AnsiString& Tag) {
  static const char* const kTags[] = {"<ean13>", "<ean8>",  "<std>",     "<inter>", "<code128>", "<code39>",
                                      "<code93>", "<upca>", "<codabar>", "<msi>",   "<code11>"};
  for (int i = 0; i < 11; ++i)
    if (Tag == kTags[i]) return i + 1;
  return 0;
}

}  // namespace daruma

AnsiString TraduzTagFormatacaoDaruma(const AnsiString& ATag) {
  struct Tag {
    const char* nome;
    AnsiString bytes;
  };
  static const Tag kTags[] = {
      {"<e>", "\x1BW\x01"}, {"</e>", AnsiString("\x1BW", 2) + '\0'}, {"<n>", "\x1BG\x01"},
      {"</n>", AnsiString("\x1BG", 2) + '\0'}, {"<s>", "\x1B-\x01"}, {"</s>", AnsiString("\x1B-", 2) + '\0'},
      {"<c>", "\x1B\x0F"}, {"</c>", "\x12"}};
  for (const auto& t : kTags)
    if (ATag == t.nome) return t.bytes;
  return "";
}

AnsiString TraduzTagBlocoDaruma(const AnsiString& ATag, const AnsiString& Conteudo, const TVURuECFConfigBarras& Config,
                                bool FormaEscECF) {
  const int tipo = daruma::TipoCodigoBarras(ATag);
  if (tipo == 0) return Conteudo;
  return daruma::ComandoCodigoBarras(tipo, Conteudo, Config, FormaEscECF);
}
