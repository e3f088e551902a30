#pragma once
// The document in progress of the emulated printer: items with their discounts
// and surcharges, payments, non-fiscal entries, one total per tax rate used,
// and the subtotal split into its ICMS and ISSQN parts. It checks only its own
// limits; the driver checks the printer state. It stays filled after the
// document closes (a cancellation of the last coupon needs it) and is saved
// with the rest of the memory.

#include <cstdint>
#include <string>

#include "VURuBase.h"
#include "VURuECFRegistros.h"
#include "VURuIniMemoria.h"

class TVURuECFVirtualClass;
class TVURuECFVirtualClassCupom;

// Money of the coupon: ten-thousandths, halves to the even one on the way in.
Currency MoedaDeDouble(double Valor);
double DoubleDeMoeda(Currency Valor);

class TVURuECFVirtualClassItemCupom : public TObject {
 public:
  explicit TVURuECFVirtualClassItemCupom(TVURuECFVirtualClassCupom& ACupom) : fsCupom(ACupom) {}
  int Sequencia = 0;
  std::string Codigo, Descricao;
  double Qtd = 0, ValorUnit = 0;
  double DescAcres = 0;  // discount negative, surcharge positive
  std::string Unidade;
  int CodDepartamento = 0;
  int AliqPos = 0;  // position in the driver's rate table, from 0

  double TotalBruto() const;
  double TotalLiquido() const;
  std::string GetAsString() const;
  void SetAsString(const std::string& Value);

 private:
  TVURuECFVirtualClassCupom& fsCupom;
};

class TVURuECFVirtualClassPagamentoCupom : public TObject {
 public:
  int PosFPG = 0;
  double ValorPago = 0;
  std::string Observacao;
  std::string GetAsString() const;
  void SetAsString(const std::string& Value);
};

class TVURuECFVirtualClassCNFCupom : public TObject {
 public:
  int Sequencia = 0;
  int PosCNF = 0;
  double Valor = 0;
  std::string Observacao;
  std::string GetAsString() const;
  void SetAsString(const std::string& Value);
};

class TVURuECFVirtualClassAliquotaCupom : public TObject {
 public:
  int AliqPos = 0;
  double AliqValor = 0;
  double Total = 0;
  double Rateio = 0;  // this rate's share of the subtotal discount or surcharge
  char Tipo = 'T';    // 'S' ISSQN, otherwise ICMS
  double TotalLiquido() const { return Total + Rateio; }
  std::string GetAsString() const;
  void SetAsString(const std::string& Value);
};

class TVURuECFVirtualClassItensCupom : public TVURuObjectList<TVURuECFVirtualClassItemCupom> {
 public:
  explicit TVURuECFVirtualClassItensCupom(TVURuECFVirtualClassCupom& ACupom) : fsCupom(ACupom) {}
  TVURuECFVirtualClassItemCupom* New();

 private:
  TVURuECFVirtualClassCupom& fsCupom;
};

class TVURuECFVirtualClassPagamentosCupom : public TVURuObjectList<TVURuECFVirtualClassPagamentoCupom> {
 public:
  TVURuECFVirtualClassPagamentoCupom* New();
};

class TVURuECFVirtualClassCNFsCupom : public TVURuObjectList<TVURuECFVirtualClassCNFCupom> {
 public:
  TVURuECFVirtualClassCNFCupom* New();
};

class TVURuECFVirtualClassAliquotasCupom : public TVURuObjectList<TVURuECFVirtualClassAliquotaCupom> {
 public:
  TVURuECFVirtualClassAliquotaCupom* New();
  TVURuECFVirtualClassAliquotaCupom* Find(int APos) const;
};

class TVURuECFVirtualClassCupom : public TObject {
 public:
  explicit TVURuECFVirtualClassCupom(TVURuECFVirtualClass& AECFVirtualClasse);
  TVURuECFVirtualClassCupom(const TVURuECFVirtualClassCupom&) = delete;
  TVURuECFVirtualClassCupom& operator=(const TVURuECFVirtualClassCupom&) = delete;

  TVURuECFVirtualClass& ECFVirtualClasse() const { return fsECFVirtualClasse; }
  std::string ChaveDFe;
  TVURuECFVirtualClassItensCupom& Itens() { return fsItens; }
  TVURuECFVirtualClassPagamentosCupom& Pagamentos() { return fsPagamentos; }
  TVURuECFVirtualClassCNFsCupom& CNF() { return fsCNF; }
  TVURuECFVirtualClassAliquotasCupom& Aliquotas() { return fsAliquotas; }

  Currency TotalPago() const { return fsTotalPago; }
  Currency SubtotalICMS() const { return fsSubtotalICMS; }
  Currency SubtotalISSQN() const { return fsSubtotalISSQN; }
  Currency SubTotal() const { return Currency::FromRaw(fsSubtotalICMS.raw + fsSubtotalISSQN.raw); }
  Currency DescAcresSubtotalICMS() const { return fsDescAcresSubtotalICMS; }
  Currency DescAcresSubtotalISSQN() const { return fsDescAcresSubtotalISSQN; }
  Currency GetDescAcresSubtotal() const {
    return Currency::FromRaw(fsDescAcresSubtotalICMS.raw + fsDescAcresSubtotalISSQN.raw);
  }
  // Spreads V (negative for a discount) over the rates used, by their share of
  // the subtotal; what the cut shares leave goes to the largest rate total.
  void SetDescAcresSubtotal(Currency V);

  void Clear();
  TVURuECFVirtualClassItemCupom* VendeItem(const std::string& ACodigo, const std::string& ADescricao,
                                           double AQtd, double AValorUnitario, double ADescAcres,
                                           const TVURuECFAliquota& AAliq, const std::string& AUnidade,
                                           int ACodDepartamento);
  void DescAcresItem(int NumItem, double ADescAcres);
  void CancelaDescontoAcrescimoItem(int NumItem, const std::string& TipoAcrescimoDesconto);
  void CancelaItem(int NumItem);
  TVURuECFVirtualClassPagamentoCupom* EfetuaPagamento(Currency AValor, const std::string& AObservacao,
                                                      int APosFPG);
  TVURuECFVirtualClassCNFCupom* RegistraCNF(Currency AValor, const std::string& AObservacao, int APosCNF);
  void CancelaCNF(int NumItem);

  void SaveToINI(TMemIniFile& AIni) const;
  // What selling item Indice (from 0) changed of the coupon's memory text: the
  // coupon's totals, its rates and that item.
  void SaveItemToINI(TMemIniFile& AIni, int Indice) const;
  void LoadFromINI(const TMemIniFile& AIni);

 private:
  void VerificaNumItem(int NumItem, int Quantos) const;
  void SaveTotaisToINI(TMemIniFile& AIni) const;
  void SaveAliquotasToINI(TMemIniFile& AIni) const;
  // The subtotal part of a rate type: ISSQN for 'S', ICMS otherwise.
  Currency& Subtotal(char Tipo) { return Tipo == 'S' ? fsSubtotalISSQN : fsSubtotalICMS; }
  Currency& DescAcres(char Tipo) { return Tipo == 'S' ? fsDescAcresSubtotalISSQN : fsDescAcresSubtotalICMS; }

  TVURuECFVirtualClass& fsECFVirtualClasse;
  TVURuECFVirtualClassItensCupom fsItens;
  TVURuECFVirtualClassPagamentosCupom fsPagamentos;
  TVURuECFVirtualClassCNFsCupom fsCNF;
  TVURuECFVirtualClassAliquotasCupom fsAliquotas;
  Currency fsTotalPago, fsSubtotalICMS, fsSubtotalISSQN, fsDescAcresSubtotalICMS, fsDescAcresSubtotalISSQN;
};
