/*
 * Holds plain records behind a small owning list template, all of them in memory with no file
 * access of their own. TVURuECFIdentificacaoPAF is the root: it owns the program, the developer,
 * the printers and the file lists by value and hands out references to them. Fields that need
 * normalising are private behind setters, while the others are public and stored as given.
 * References and raw pointers obtained from these classes stay valid only as long as the owning
 * object or list entry does.
 */
#pragma once
// What a PAF-ECF program declares about itself and keeps about its printers:
// the developer, the program and its requirement flags, its files with their
// digests, the authorised printers with their last grand total, and DAV rows.
// Setters normalise; nothing here raises.

#include <memory>
#include <string>
#include <vector>

#include "VURuTypes.h"

// The three registration numbers are kept as at most 14 digits, except that IE may also hold the
// word "ISENTO".
class TVURuECFEmpresa : public TObject {
 public:
  std::string GetCNPJ() const { return fCNPJ; }
  void SetCNPJ(const std::string& Valor);
  std::string GetIE() const { return fIE; }
  void SetIE(const std::string& Valor);
  std::string GetIM() const { return fIM; }
  void SetIM(const std::string& Valor);

  std::string RazaoSocial, Endereco, Cep, Cidade, Uf, Telefone, Contato, Email;

 private:
  std::string fCNPJ, fIE, fIM;
};

// One file and its digest. The name is cut to 40 characters and the digest to 32, the length of an
// MD5 in hexadecimal, then trimmed and put in upper case. Nothing checks that the digest is
// hexadecimal.
class TVURuECFArquivo : public TObject {
 public:
  std::string GetNome() const { return fNome; }
  void SetNome(const std::string& Valor);
  std::string GetMD5() const { return fMD5; }
  void SetMD5(const std::string& Valor);

 private:
  std::string fNome, fMD5;
};

enum TVURuPAFTipoFuncionamento { tpfStandAlone, tpfEmRede, tpfParametrizavel };
enum TVURuPAFTipoDesenvolvimento { tpdComercializavel, tpdExclusivoProprio, tpdExclusivoTerceirizado };
enum TVURuPAFTipoIntegracao { tpiRetaguarda, tpiPED, tpiAmbos, tpiNaoIntegra };

// The requirement flags in their declared order: the auxiliary file writes them
// in this order under these names.
#define VURU_PAF_FLAGS(X)                                                                         \
  X(RealizaPreVenda) X(RealizaDAVECF) X(RealizaDAVNaoFiscal) X(RealizaDAVOS) X(DAVConfAnexoII)     \
  X(RealizaLancamentoMesa) X(IndiceTecnicoProd) X(BarSimilarECFRestaurante) X(BarSimilarECFComum) \
  X(BarSimilarBalanca) X(UsaImpressoraNaoFiscal) X(DAVDiscrFormula) X(ImpedeVendaVlrZero)         \
  X(AcumulaVolumeDiario) X(ArmazenaEncerranteIniFinal) X(EmiteContrEncerrAposREDZLEIX)            \
  X(IntegradoComBombas) X(CriaAbastDivergEncerrante) X(CadastroPlacaBomba)                        \
  X(TransportePassageiro) X(TotalizaValoresLista) X(TransfPreVenda) X(TransfDAV) X(RecompoeGT)    \
  X(RecompoeNumSerie) X(EmitePED) X(CupomMania) X(MinasLegal) X(NotaLegalDF) X(ParaibaLegal)      \
  X(TrocoEmCartao)

// Starts as a stand-alone, marketable program with every requirement flag off, so a caller sets
// only what differs.
class TVURuECFInfoPaf : public TObject {
 public:
  std::string Nome;
  std::string GetVersao() const { return fVersao; }
  // Keeps the first 10 characters, trimmed.
  void SetVersao(const std::string& Valor);
  std::string BancoDados, Linguagem, SistemaOperacional;
  // The executable's record is part of this object, so it always exists and is filled through the
  // reference.
  TVURuECFArquivo& PrincipalExe() { return fPrincipalExe; }
  const TVURuECFArquivo& PrincipalExe() const { return fPrincipalExe; }
  TVURuPAFTipoFuncionamento TipoFuncionamento = tpfStandAlone;
  TVURuPAFTipoDesenvolvimento TipoDesenvolvimento = tpdComercializavel;
  TVURuPAFTipoIntegracao IntegracaoPAFECF = tpiRetaguarda;
// Expands the list above into one bool per name. A flag added to the list becomes a field here by
// itself, and its place in the list decides where it is written.
#define VURU_PAF_CAMPO(n) bool n = false;
  VURU_PAF_FLAGS(VURU_PAF_CAMPO)
#undef VURU_PAF_CAMPO
  std::string PerfilRequisitos, UFContribuinte;

 private:
  std::string fVersao;
  TVURuECFArquivo fPrincipalExe;
};

// An owning list with positions from 0; replacing or deleting frees the record.
template <class T>
class TVURuListaDonaPAF : public TObject {
 public:
  int Count() const { return static_cast<int>(fItens.size()); }
  // Appends a default record and returns a pointer to it. The list keeps ownership, so the caller
  // must not delete it; the pointer survives later additions because the record itself does not
  // move.
  T* New() {
    fItens.push_back(std::make_unique<T>());
    return fItens.back().get();
  }
  // Takes ownership and returns the new record's position, so the first one added gives 0.
  int Add(std::unique_ptr<T> Obj) {
    fItens.push_back(std::move(Obj));
    return Count() - 1;
  }
  // Index may run from 0 to Count(), the latter appending. It is not checked, unlike in GetObject.
  void Insert(int Index, std::unique_ptr<T> Obj) {
    fItens.insert(fItens.begin() + Index, std::move(Obj));
  }
  // A position outside the list throws std::out_of_range, negative ones included, since they turn
  // into very large unsigned numbers.
  T* GetObject(int Index) const { return fItens.at(static_cast<std::size_t>(Index)).get(); }
  // The record that was at this position is destroyed, so pointers to it must not be used
  // afterwards.
  void SetObject(int Index, std::unique_ptr<T> Obj) { fItens.at(static_cast<std::size_t>(Index)) = std::move(Obj); }
  T* operator[](int Index) const { return GetObject(Index); }
  // Index must be an existing position and is not checked. Later records move down by one.
  void Delete(int Index) { fItens.erase(fItens.begin() + Index); }
  void Clear() { fItens.clear(); }

 protected:
  std::vector<std::unique_ptr<T>> fItens;
};

// The using line is needed because the Add declared here would otherwise hide the inherited one
// that takes a finished record.
class TVURuECFArquivos : public TVURuListaDonaPAF<TVURuECFArquivo> {
 public:
  using TVURuListaDonaPAF::Add;
  int Add(const std::string& Nome);
};

// The last known state of one printer, stored as a line of fields joined by "|": serial number,
// CRO, grand total, date and time, CNI.
class TVURuAACECF : public TObject {
 public:
  std::string NumeroSerie;
  int CRO = 0;
  double GetValorGT() const { return fValorGT; }
  // Rounds to cents; SetLinhaDados goes through it as well, so a stored total is rounded the same
  // way.
  void SetValorGT(double Valor);
  TDateTime DtHrAtualizado = 0;
  int CNI = 0;
  std::string GetLinhaDados() const;
  // Fewer than four fields: nothing changes. Bad fields read as 0.
  void SetLinhaDados(const std::string& Linha);

 private:
  double fValorGT = 0;
};

using TVURuAACECFs = TVURuListaDonaPAF<TVURuAACECF>;

// The accessors return references to members, so changes made through them apply to this object
// directly.
class TVURuECFIdentificacaoPAF : public TObject {
 public:
  std::string NumeroLaudo;
  TDateTime DataLaudo = 0;
  std::string NumeroCredencimento, VersaoER;
  TVURuECFInfoPaf& Paf() { return fPaf; }
  TVURuECFEmpresa& Empresa() { return fEmpresa; }
  TVURuAACECFs& ECFsAutorizados() { return fECFs; }
  TVURuECFArquivos& OutrosArquivos() { return fOutros; }
  TVURuECFArquivo& ArquivoListaAutenticados() { return fLista; }

 private:
  TVURuECFInfoPaf fPaf;
  TVURuECFEmpresa fEmpresa;
  TVURuECFArquivos fOutros;
  TVURuAACECFs fECFs;
  TVURuECFArquivo fLista;
};

class TVURuECFDAV : public TObject {
 public:
  std::string Numero, Titulo;
  int COO_Dav = 0, COO_Cupom = 0;
  TDateTime DtEmissao = 0;
  double Valor = 0;
  // Copies the six fields, leaving this row's place in a list as it was.
  void Assign(const TVURuECFDAV& Outro);
};

class TVURuECFDAVs : public TVURuListaDonaPAF<TVURuECFDAV> {
 public:
  // By issue day, then by number as text (so "10" before "9").
  void Ordenar();
  double ValorTotalAcumulado() const;
};
