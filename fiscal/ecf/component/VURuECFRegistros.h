#pragma once
// The small records in which a fiscal printer reports its tables (rates,
// non-taxed totalizers, payment forms, management reports, non-fiscal receipt
// kinds, units) and the consumer of the open receipt, with their owning lists.
//
// The one-line text forms (AsString) are stored by the emulated printer's memory
// file: fields separated by "|", numbers and dates in the pinned Brazilian format
// (decimal ",", "dd/mm/yyyy") so a file reads back whatever the station's
// settings. The bars are not escaped: stored files rely on the form as it is.

#include <cstdint>
#include <string>

#include "VURuBase.h"
#include "VURuECFTipos.h"

// The format of the text forms and of the reduction text.
const TFormatSettings& FormatoECF();

class TVURuECFAliquota : public TObject {
 public:
  std::uint8_t Sequencia = 0;  // 1-based position in the rate list it was last added to
  std::string Indice;
  double Aliquota = 0;  // percent
  double Total = 0;

  char GetTipo() const { return fsTipo; }
  // Upper-cased; a blank means ICMS. EVURuECFErro for anything but 'T' or 'S'.
  void SetTipo(char Value);

  void Assign(const TVURuECFAliquota& Source);
  std::string GetAsString() const;
  // EConvertError on a bad number, EVURuECFErro on a bad type: the fields before
  // it keep their new values. Fewer than five fields change nothing.
  void SetAsString(const std::string& Value);

 private:
  char fsTipo = 'T';
};

class TVURuECFTotalizadorNaoTributado : public TObject {
 public:
  std::string Indice;
  double Total = 0;

  char GetTipo() const { return fsTipo; }
  // Only 'T' or 'S' exactly: the driver base names its totalizers, nothing guessed.
  void SetTipo(char Value);

  void Assign(const TVURuECFTotalizadorNaoTributado& Source);
  std::string GetAsString() const;
  void SetAsString(const std::string& Value);

 private:
  char fsTipo = 'T';
};

class TVURuECFFormaPagamento : public TObject {
 public:
  std::string Indice;
  std::string Descricao;
  bool PermiteVinculado = true;
  double Total = 0;
  TDateTime Data = 0;
  std::string TipoDoc;

  // Copies everything but TipoDoc, which is the target's own.
  void Assign(const TVURuECFFormaPagamento& Source);
  std::string GetAsString() const;
  void SetAsString(const std::string& Value);
};

class TVURuECFRelatorioGerencial : public TObject {
 public:
  std::string Indice;
  std::string Descricao;
  std::int32_t Contador = 0;

  void Assign(const TVURuECFRelatorioGerencial& Source);
  std::string GetAsString() const;  // no final bar
  void SetAsString(const std::string& Value);
};

class TVURuECFComprovanteNaoFiscal : public TObject {
 public:
  std::string Indice;
  std::string Descricao;
  bool PermiteVinculado = true;
  std::string FormaPagamento;  // index of the payment form tied to the kind
  double Total = 0;
  std::int32_t Contador = 0;

  void Assign(const TVURuECFComprovanteNaoFiscal& Source);
  std::string GetAsString() const;
  void SetAsString(const std::string& Value);
};

class TVURuECFUnidadeMedida : public TObject {
 public:
  std::string Indice;
  std::string Descricao;
};

// ---- Lists: each owns its records (the reduction data also keeps two rate lists
// that only point into another) ----

template <class T>
class TVURuECFLista : public TVURuObjectList<T> {
 public:
  using TVURuObjectList<T>::TVURuObjectList;
  T* GetObject(int Index) const { return (*this)[Index]; }
  // The record replaced is freed when the list owns it.
  void SetObject(int Index, T* Item) { this->SetItems(Index, Item); }
};

class TVURuECFAliquotas : public TVURuECFLista<TVURuECFAliquota> {
 public:
  using TVURuECFLista::TVURuECFLista;
  TVURuECFAliquota* New();
  // Appends and numbers the rate by its place here (kept in a byte, so modulo 256).
  int Add(TVURuECFAliquota* Obj);
};

class TVURuECFTotalizadoresNaoTributados : public TVURuECFLista<TVURuECFTotalizadorNaoTributado> {
 public:
  using TVURuECFLista::TVURuECFLista;
  TVURuECFTotalizadorNaoTributado* New();
};

class TVURuECFFormasPagamento : public TVURuECFLista<TVURuECFFormaPagamento> {
 public:
  using TVURuECFLista::TVURuECFLista;
  TVURuECFFormaPagamento* New();
  // By day, then by description without case; the time of day plays no part.
  void Ordenar();
};

class TVURuECFRelatoriosGerenciais : public TVURuECFLista<TVURuECFRelatorioGerencial> {
 public:
  using TVURuECFLista::TVURuECFLista;
};

class TVURuECFComprovantesNaoFiscais : public TVURuECFLista<TVURuECFComprovanteNaoFiscal> {
 public:
  using TVURuECFLista::TVURuECFLista;
};

class TVURuECFUnidadesMedida : public TVURuECFLista<TVURuECFUnidadeMedida> {
 public:
  using TVURuECFLista::TVURuECFLista;
};

// ---- The consumer identified on the open receipt ----

class TVURuECFConsumidor : public TObject {
 public:
  TVURuECFConsumidor() { Zera(); }

  const std::string& GetNome() const { return fsNome; }
  const std::string& GetEndereco() const { return fsEndereco; }
  const std::string& GetDocumento() const { return fsDocumento; }
  bool GetAtribuido() const { return !fsNome.empty() || !fsEndereco.empty() || !fsDocumento.empty(); }
  // With nothing assigned there is nothing left to send.
  bool GetEnviado() const { return fsEnviado || !GetAtribuido(); }
  void SetEnviado(bool Value) { fsEnviado = Value; }

  // The texts are trimmed; EVURuECFErro without a document, or with an address
  // but no name. The document's digits are the printer's to check.
  void AtribuiConsumidor(const std::string& CPF_CNPJ, const std::string& Nome,
                         const std::string& Endereco);
  void Zera();

 private:
  std::string fsNome;
  std::string fsEndereco;
  std::string fsDocumento;
  bool fsEnviado = false;
};
