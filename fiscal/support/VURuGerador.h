#pragma once
// The XML writer of the fiscal layouts (NF-e, NFC-e, CF-e, events, SAT and PAF
// request texts). A layout writer opens and closes groups with wGrupo and writes
// every leaf with wCampo in document order; each field is formatted by its type
// and checked against its sizes and occurrence, and every problem becomes one
// line of ListaDeAlertas: content never raises, the value is always written.
// Beside the XML it can fill the line-oriented TXT form from a TXT layout.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "VURuConversao.h"  // TVURuTipoCampo, TVURuFormatoGravacao
#include "VURuTypes.h"
#include "VURuValorCampo.h"

class TGeradorOpcoes {
 public:
  TGeradorOpcoes() = default;

  char DecimalChar = '.';
  bool SomenteValidar = false;
  bool IdentarXML = false;
  bool RetirarEspacos = true;
  bool RetirarAcentos = true;
  int FNivelIdentacao = 0;  // the writer's current level, not an option
  int TamanhoIdentacao = 3;
  bool SuprimirDecimais = false;
  bool TagVaziaNoFormatoResumido = true;
  std::string FormatoAlerta = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";
  std::string QuebraLinha;
};

// The TXT layout: upper-case record lines loaded by the caller. Kept behind a
// small interface so the writer can index it once instead of rescanning it for
// every group.
class TLayoutTXT {
 public:
  void Add(std::string linha) {
    FLinhas.push_back(std::move(linha));
    ++FVersao;
  }
  void Clear() {
    FLinhas.clear();
    ++FVersao;
  }
  // Lines separated by CR LF, LF or CR.
  void SetText(std::string_view texto);
  std::string Text() const;
  std::size_t Count() const { return FLinhas.size(); }
  bool Vazio() const { return FLinhas.empty(); }
  const std::string& operator[](std::size_t i) const { return FLinhas[i]; }
  const std::vector<std::string>& Linhas() const { return FLinhas; }
  std::uint64_t Versao() const { return FVersao; }

 private:
  std::vector<std::string> FLinhas;
  std::uint64_t FVersao = 0;
};

// A "|item|item|" list of element-text beginnings, split into its items once
// and split again only when its text changes: the writer asks it twice for
// every group it writes.
class TInicioLista {
 public:
  // Whether texto starts with an item, or holds "|" followed by one
  // (IniciaComItemLista over the list's current text).
  bool Inicia(const std::string& lista, std::string_view texto);

 private:
  void Ler(const std::string& lista);

  std::string FLida;
  bool FValida = false;
  std::vector<std::string> FItens;
  std::array<bool, 256> FPrimeiro{};  // the first bytes of the items
};

// A point of an XML-only writing: what writing touches besides its output
// (the path of open groups, the level, the record identifier), what it reads
// (options, prefix, lists) and how far the text and alerts went. Far cheaper to
// keep than a copy of the writer, whose TXT state, indexes and text stay put.
struct TGeradorPontoXML {
  std::size_t TamanhoXML = 0, Alertas = 0;
  std::uint64_t TextoTrocado = 0;
  std::string TagNivel, IDNivel, Prefixo, IgnorarTagNivel, IgnorarTagIdentacao;
  std::vector<std::size_t> FinsNivel;
  bool NiveisPorEntrada = true;
  TGeradorOpcoes Opcoes;
};

class TGerador {
 public:
  TGerador() = default;

  // Outputs. The writer clears nothing between documents: the layout writer
  // empties them (and the alerts) before it starts one.
  const std::string& ArquivoFormatoXML() const { return FArquivoFormatoXML; }
  void SetArquivoFormatoXML(std::string texto) {
    FArquivoFormatoXML = std::move(texto);
    ++FTextoTrocado;
  }
  std::string ArquivoFormatoTXT() const;
  void SetArquivoFormatoTXT(std::string_view texto);

  TLayoutTXT& LayoutArquivoTXT() { return FLayoutArquivoTXT; }
  std::vector<std::string>& ListaDeAlertas() { return FListaDeAlertas; }
  const std::vector<std::string>& ListaDeAlertas() const { return FListaDeAlertas; }
  // The alerts as one text, each line ended by CR LF.
  std::string ListaDeAlertasTexto() const;

  const std::string& IDNivel() const { return FIDNivel; }
  void SetIDNivel(std::string id) { FIDNivel = std::move(id); }
  TGeradorOpcoes& Opcoes() { return FOpcoes; }
  const TGeradorOpcoes& Opcoes() const { return FOpcoes; }
  const std::string& Prefixo() const { return FPrefixo; }
  void SetPrefixo(std::string p) { FPrefixo = std::move(p); }
  // The path of open elements that alerts quote.
  const std::string& TagNivel() const { return FTagNivel; }

  // "|item|item|" lists of element-text beginnings: never in the path / written
  // one indentation level lower.
  std::string FIgnorarTagNivel;
  std::string FIgnorarTagIdentacao;

  // A point of an XML-only writing to come back to, to write again what
  // follows it (TGeradorPontoXML).
  void MarcarPonto(TGeradorPontoXML& p) const;
  // The writer back at p: its text and alerts cut to what they were there, its
  // path, level and options as they were. False, and nothing changed, when that
  // is no longer possible: its text was replaced, alerts were taken away or it
  // holds TXT output or layout.
  bool VoltarAoPonto(const TGeradorPontoXML& p);

  void wGrupo(std::string_view TAG, std::string_view ID = "", bool Identar = true);
  void wCampo(TVURuTipoCampo Tipo, std::string_view ID, std::string_view TAG, std::int16_t min,
              std::int16_t max, std::int16_t ocorrencias, const TValorCampoRef& valor,
              std::string_view Descricao = "", bool ParseTextoXML = true,
              std::string_view Atributo = "");
  void wCampoCNPJCPF(std::string_view ID1, std::string_view ID2, std::string_view CNPJCPF,
                     bool obrigatorio = true, bool PreencheZeros = true);
  void wCampoCNPJ(std::string_view ID, std::string_view CNPJ, int cPais, bool obrigatorio);
  void wCampoCPF(std::string_view ID, std::string_view CPF, int cPais, bool obrigatorio);
  void wAlerta(std::string_view ID, std::string_view TAG, std::string_view Descricao,
               std::string_view Alerta);
  void wTexto(std::string_view Texto) { FArquivoFormatoXML.append(Texto); }

  void gtNivel(std::string_view ID);
  void gtCampo(std::string_view Tag, std::string_view ConteudoProcessado);
  void gtAjustarRegistros(std::string_view ID);

  // Writes the TXT or the XML output to the file as it stands (UTF-8 bytes);
  // a file that cannot be written raises Exception.
  bool SalvarArquivo(const std::string& CaminhoArquivo, TVURuFormatoGravacao FormatoGravacao = fgXML);

 private:
  void IndexarLinhaTXT(std::size_t i);
  void IndexarLayout();
  void EscreverNivel();
  void AbrirNivel(std::string_view texto);
  void FecharNivel(std::string_view nome);

  std::string FArquivoFormatoXML;
  std::uint64_t FTextoTrocado = 0;  // counts SetArquivoFormatoXML
  // TXT output as lines; FLinhasCRLF of them (from the start) end in CR LF, the
  // later ones, appended by gtNivel since the last field, in CR alone.
  std::vector<std::string> FLinhasTXT;
  std::size_t FLinhasCRLF = 0;
  // (record identifier, field name) -> output lines that still hold that
  // field's unfilled marker, so filling a field never rescans the output.
  std::unordered_map<std::string, std::vector<std::size_t>> FMarcas;
  // Record identifier -> first output line of its latest record.
  std::unordered_map<std::string, std::size_t> FInicioLote;
  // Record identifier -> layout lines, rebuilt when the layout changes.
  std::unordered_map<std::string, std::vector<std::size_t>> FLayoutPorId;
  std::uint64_t FLayoutIndexado = ~std::uint64_t(0);

  TLayoutTXT FLayoutArquivoTXT;
  std::vector<std::string> FListaDeAlertas;
  std::string FTagNivel;
  // Where each entry of FTagNivel ends, while FNiveisPorEntrada (AbrirNivel).
  std::vector<std::size_t> FFinsNivel;
  bool FNiveisPorEntrada = true;
  std::string FIDNivel;
  TGeradorOpcoes FOpcoes;
  std::string FPrefixo;

  TInicioLista FListaNivel, FListaIdentacao;

  // Scratch buffers reused by every field, so writing allocates nothing once warm.
  std::string FNome, FTexto, FChave, FLimpo;
};

// The XML-DSig Signature element of a fiscal document.
class TSignature {
 public:
  TSignature() = default;

  TGerador Gerador;
  std::string URI;
  std::string DigestValue;
  std::string SignatureValue;
  std::string X509Certificate;

  void Clear();
  void Assign(const TSignature& Source);
  // Writes the element into Gerador.ArquivoFormatoXML; true when no alert.
  bool GerarXML();
};
