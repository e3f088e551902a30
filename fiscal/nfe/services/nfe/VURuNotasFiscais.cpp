// The note collection: steps run over every note, printing through the DANFE,
// loading one or several notes from a text, and saving.

#include "VURuNotasFiscais.h"

#include <fstream>
#include <iterator>

#include "VURuDFeDANFeReport.h"
#include "VURuNFeComponente.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilTexto.h"
#include "VURuXmlTexto.h"

namespace {
// Index where the file name starts, just after the last slash or backslash: "docs/a.xml" gives 5.
// Without a separator it is 0, and with a trailing one it is the text's length, so the name part
// comes out empty.
std::size_t InicioDoNome(const std::string& NomeArquivo) {
  const std::size_t p = NomeArquivo.find_last_of("/\\");
  return p == std::string::npos ? 0 : p + 1;
}
}  // namespace

// The vector holds pointers, so the returned reference stays good while later notes are added or
// inserted; Clear ends it.
NotaFiscal& TNotasFiscais::Add() {
  FItens.push_back(std::make_unique<NotaFiscal>(FVURuNFe));
  return *FItens.back();
}

NotaFiscal& TNotasFiscais::Insert(int Index) {
  // The negative check comes before the cast: -1 cast first would become a huge value and land at
  // the end instead of at 0. An index past the end appends.
  const std::size_t i = std::min(static_cast<std::size_t>(std::max(Index, 0)), FItens.size());
  return **FItens.insert(FItens.begin() + static_cast<std::ptrdiff_t>(i), std::make_unique<NotaFiscal>(FVURuNFe));
}

void TNotasFiscais::GerarNFe() {
  for (auto& n : FItens) n->GerarXML();
}
void TNotasFiscais::Assinar() {
  for (auto& n : FItens) n->Assinar();
}
void TNotasFiscais::Validar() {
  for (auto& n : FItens) n->Validar();
}

// Goes on after a failing note, so Erros gathers the text of each one. An empty collection counts
// as a failure.
bool TNotasFiscais::VerificarAssinatura(std::string& Erros) {
  Erros.clear();
  if (FItens.empty()) {
    Erros = "Nenhuma " + FVURuNFe.GetNomeModeloDFe() + " carregada";
    return false;
  }
  bool ok = true;
  for (auto& n : FItens)
    if (!n->VerificarAssinatura()) {
      Erros += n->ErroValidacao() + "\r\n";
      ok = false;
    }
  return ok;
}

namespace {
TVURuDFeDANFeReport& DANFEDe(TVURuNFe& c) {
  if (!c.DANFE()) throw EVURuNFeException("Componente DANFE não associado.");
  return *c.DANFE();
}
}  // namespace

void TNotasFiscais::Imprimir() { DANFEDe(FVURuNFe).ImprimirDANFE(nullptr); }
void TNotasFiscais::ImprimirCancelado() { DANFEDe(FVURuNFe).ImprimirDANFECancelado(nullptr); }
void TNotasFiscais::ImprimirResumido() { DANFEDe(FVURuNFe).ImprimirDANFEResumido(nullptr); }
void TNotasFiscais::ImprimirPDF() { DANFEDe(FVURuNFe).ImprimirDANFEPDF(nullptr); }
void TNotasFiscais::ImprimirResumidoPDF() { DANFEDe(FVURuNFe).ImprimirDANFEResumidoPDF(nullptr); }

// ---- Loading ----

bool TNotasFiscais::LoadFromString(const std::string& AXMLString, bool AGerarNFe) {
  // Each pass cuts one note off the front of resto and loads it into a new entry, until no closing
  // NFe tag is left. Text without that tag adds nothing.
  std::string resto = XmlUTF8ParaTexto(AXMLString);
  for (;;) {
    const std::size_t fimNFe = resto.find("</NFe>");
    if (fimNFe == std::string::npos) break;
    // A processed note ends with its wrapper, a bare one with its NFe: the
    // wrapper's end counts only when no other NFe starts before it, or a bare
    // note ahead of a processed one would swallow the notes between them.
    std::size_t fim = fimNFe + 6;
    for (const char* tag : {"</nfeProc>", "</procNFe>"}) {
      const std::size_t p = resto.find(tag, fimNFe);
      // With a bare note followed by a processed one, the first wrapper end found lies beyond
      // another NFe opening, so the cut stays right after the bare note's own end.
      if (p != std::string::npos && resto.substr(fimNFe, p - fimNFe).find("<NFe") == std::string::npos) {
        fim = p + std::char_traits<char>::length(tag);
        break;
      }
    }
    const std::string nota = resto.substr(0, fim);
    resto = Trim(resto.substr(fim));
    NotaFiscal& n = Add();
    n.LerXML(nota);
    if (AGerarNFe) n.GerarXML();
  }
  return Count() > 0;
}

bool TNotasFiscais::LoadFromFile(const std::string& CaminhoArquivo, bool AGerarNFe) {
  std::ifstream f(CaminhoArquivo, std::ios::binary);
  if (!f) throw EFOpenError("Não foi possível abrir o arquivo \"" + CaminhoArquivo + "\".");
  const std::string texto((std::istreambuf_iterator<char>(f)), {});
  // Notes already in the collection keep their file names; just those from this file receive its
  // path.
  const int antes = Count();
  const bool ok = LoadFromString(texto, AGerarNFe);
  if (ok)
    for (int i = antes; i < Count(); ++i) Items(i).SetNomeArq(CaminhoArquivo);
  return ok;
}

bool TNotasFiscais::LoadFromStream(std::istream& AStream, bool AGerarNFe) {
  // A stream already read to its end may carry a fail state, under which seekg would do nothing.
  // Reading starts at the beginning whatever the caller's position was.
  AStream.clear();
  AStream.seekg(0);
  const std::string texto((std::istreambuf_iterator<char>(AStream)), {});
  return LoadFromString(texto, AGerarNFe);
}

// ---- Saving ----

bool TNotasFiscais::GravarXML(const std::string& APathNomeArquivo) {
  const std::size_t p = InicioDoNome(APathNomeArquivo);
  const std::string pasta = APathNomeArquivo.substr(0, p), nome = APathNomeArquivo.substr(p);
  // One fixed name for several notes would leave only the last one on disk.
  const bool porChave = Count() > 1 && !nome.empty();
  for (auto& n : FItens) {
    // The key becomes part of the file name, so a note without XML is generated before NumID is
    // read.
    if (porChave && n->XMLOriginal().empty()) n->GerarXML();
    // For two notes, "docs/nota.xml" puts each key before "-nota.xml" in "docs/". The first
    // failure ends the loop, leaving later notes unsaved.
    const bool ok = n->GravarXML(porChave ? n->NumID() + "-" + nome : nome, pasta);
    if (!ok) return false;
  }
  return true;
}

bool TNotasFiscais::GravarTXT(const std::string& APathNomeArquivo) {
  TStringList linhas;
  for (auto& n : FItens) {
    TStringList txt;
    txt.SetText(n->GerarTXT());
    for (const std::string& l : txt) linhas.Add(l);
  }
  if (linhas.Count() == 0) return false;
  // Added after the emptiness test, which this line would otherwise defeat. The number is that of
  // notes, not of lines.
  linhas.Insert(0, "NOTA FISCAL|" + std::to_string(Count()));
  // Runs backwards so that a deletion does not shift lines still to be checked.
  for (int i = linhas.Count() - 1; i >= 0; --i)
    if (linhas[i].empty()) linhas.Delete(i);
  std::string arquivo = APathNomeArquivo;
  if (arquivo.empty()) arquivo = CaminhoComBarra(FVURuNFe.Configuracoes().Arquivos().GetPathSalvar()) + "NFe.TXT";
  // Set before Text() is called, since that joins the lines with this break.
  linhas.LineBreak = "\r\n";
  GravarArquivoInteiro(arquivo, TextoParaBytesAnsi(linhas.Text()), true);
  return true;
}
