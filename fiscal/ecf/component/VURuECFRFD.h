#pragma once
// What the fiscal-printer component hands the detail-file writer linked to it:
// the writer records every document the printer accepted, and may stop one
// before anything is sent. The writer lives above this library, so the
// component knows it only through this face and TVURuRFDLigacao.

#include <string>

class TVURuRFDGanchos {
 public:
  virtual ~TVURuRFDGanchos() = default;

  // With it on, a printer that keeps a detail memory is not recorded here.
  virtual bool GetIgnoraEcfMfd() const = 0;
  virtual void Ativar() = 0;
  virtual void Desativar() = 0;
  // Raises when the writer cannot record; the document is then not started.
  virtual void VerificaParametros() = 0;

  virtual void AbreCupom() = 0;
  // ValorDescAcres below 0 is a discount; Aliquota the item's rate code.
  virtual void VendeItem(const std::string& Codigo, const std::string& Descricao, double Qtd, double ValorUnitario,
                         const std::string& Unidade, double ValorDescAcres, const std::string& Aliquota) = 0;
  virtual void CancelaItemVendido(int NumItem) = 0;
  virtual void SubTotalizaCupom(double DescontoAcrescimo) = 0;
  virtual void EfetuaPagamento(const std::string& DescricaoFormaPagto, double Valor) = 0;
  virtual void FechaCupom() = 0;
  virtual void CancelaCupom(int COO) = 0;
  // Any other document: "CN", "NC", "MF", "LX", "RG", "CC".
  virtual void Documento(const std::string& Denominacao) = 0;
  // The Z data as read before the reduction.
  virtual void ReducaoZ(const std::string& DadosReducaoZ) = 0;
};
