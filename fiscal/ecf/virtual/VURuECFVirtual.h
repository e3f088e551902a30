#pragma once
// The fiscal printer emulated in software. TVURuECFVirtual is the component an
// application creates and links to a TVURuECF; it owns the driver
// TVURuECFVirtualClass, which keeps the whole fiscal memory of a printer
// (state, counters, day totals, tables, the current coupon) and writes it as
// INI text after every successful step, reloading it when a step fails, so the
// memory always equals the last saved state. It prints nothing: a printing
// emulation derives from the driver and overrides the extension points.

#include <functional>
#include <memory>
#include <string>

#include "VURuECF.h"
#include "VURuECFClass.h"
#include "VURuECFVirtualCupom.h"

class TVURuECFVirtual;

using TVURuECFVirtualLerGravarINI = std::function<void(TStringList& ConteudoINI, bool& Tratado)>;
using TVURuECFVirtualQuandoCancelarCupom =
    std::function<void(int NumCOOCancelar, TVURuECFVirtualClassCupom& CupomVirtual, bool& PermiteCancelamento)>;
using TVURuECFVirtualQuandoMudarEstado =
    std::function<void(TVURuECFEstado EstadoAtual, TVURuECFEstado& NovoEstado)>;


class TVURuECFVirtualClass : public TVURuECFClass {
 public:
  explicit TVURuECFVirtualClass(TVURuECFVirtual* AECFVirtual);
  ~TVURuECFVirtualClass() override;

  TVURuECFVirtual* ECFVirtual() const { return fsECFVirtualOwner; }
  TVURuECFVirtualClassCupom& Cupom() { return *fpCupom; }

  // ---- Settings (not part of the memory text) ----
  const std::string& GetNomeArqINI() const { return fsNomeArqINI; }
  void SetNomeArqINI(const std::string& Value);
  std::string NomeArqINIPadrao();
  void SetNumSerie(const std::string& Value) {
    if (Value != fsNumSerie) fsNumSerie = Value;
  }
  const std::string& NumSerieValor() const { return fsNumSerie; }
  int NumECFValor() const { return fsNumECF; }
  void SetNumECF(int Value);
  int NumCROValor() const { return fsNumCRO; }
  void SetNumCRO(int Value);
  std::string CNPJ = "01.234.567/0001-22";
  std::string IE = "012.345.678.90";
  std::string IM = "1234-0";
  void SetColunas(int Value) { fpColunas = Value; }
  void SetDevice(TVURuDevice* Value) { fsDevice = Value; }
  const std::string& GetChaveCupom() const { return fpCupom->ChaveDFe; }
  void SetChaveCupom(const std::string& Value) { fpCupom->ChaveDFe = Value; }

  TVURuECFVirtualLerGravarINI QuandoGravarArqINI, QuandoLerArqINI;
  TVURuECFVirtualQuandoCancelarCupom QuandoCancelarCupom;
  TVURuECFVirtualQuandoMudarEstado QuandoMudarEstado;

  // ---- Contract operations answered from the memory ----
  std::string GetModeloStr() override { return fpModeloStr; }
  TDateTime GetDataHora() override;
  std::string GetNumCupom() override;
  std::string GetNumECF() override;
  std::string GetNumSerie() override;
  std::string GetNumVersao() override;
  double GetSubtotal() override;
  double GetTotalPago() override;
  std::string GetNumReducoesZRestantes() override;
  std::string GetCNPJ() override;
  std::string GetIE() override;
  std::string GetIM() override;
  std::string GetUsuarioAtual() override;
  TDateTime GetDataHoraSB() override;
  std::string GetSubModeloECF() override;
  std::string GetPAF() override;
  TDateTime GetDataMovimento() override;
  double GetGrandeTotal() override;
  std::string GetNumCRO() override;
  std::string GetNumCCF() override;
  std::string GetNumGNF() override;
  std::string GetNumGRG() override;
  std::string GetNumCDC() override;
  std::string GetNumCFC() override;
  std::string GetNumGNFC() override;
  std::string GetNumCRZ() override;
  double GetVendaBruta() override;
  double GetTotalAcrescimos() override;
  double GetTotalCancelamentos() override;
  double GetTotalCancelamentosEmAberto() override;
  double GetTotalDescontos() override;
  double GetTotalSubstituicaoTributaria() override;
  double GetTotalNaoTributado() override;
  double GetTotalIsencao() override;
  double GetTotalAcrescimosISSQN() override;
  double GetTotalCancelamentosISSQN() override;
  double GetTotalCancelamentosEmAbertoISSQN() override;
  double GetTotalDescontosISSQN() override;
  double GetTotalIsencaoISSQN() override;
  double GetTotalNaoTributadoISSQN() override;
  double GetTotalSubstituicaoTributariaISSQN() override;
  double GetTotalCancelamentosOPNF() override;
  std::string GetNumCOOInicial() override;
  int GetNumUltItem() override;
  TVURuECFEstado GetEstado() override;
  bool GetHorarioVerao() override;
  bool GetArredonda() override;
  void Ativar() override;

  // ---- Tables, kept in the memory ----
  void CarregaAliquotas() override;
  void LerTotaisAliquota() override;
  TVURuECFAliquota* AchaICMSAliquota(std::string& AliquotaICMS) override;
  using TVURuECFClass::AchaICMSAliquota;
  void ProgramaAliquota(double Aliquota, char Tipo, const std::string& Posicao) override;
  void CarregaFormasPagamento() override;
  void LerTotaisFormaPagamento() override;
  void ProgramaFormaPagamento(std::string& Descricao, bool PermiteVinculado, const std::string& Posicao) override;
  void CarregaRelatoriosGerenciais() override;
  void LerTotaisRelatoriosGerenciais() override;
  void ProgramaRelatorioGerencial(std::string& Descricao, const std::string& Posicao) override;
  void CarregaComprovantesNaoFiscais() override;
  void LerTotaisComprovanteNaoFiscal() override;
  void ProgramaComprovanteNaoFiscal(std::string& Descricao, const std::string& Tipo,
                                    const std::string& Posicao) override;

  // ---- The fiscal coupon ----
  void AbreCupom() override;
  void VendeItem(const std::string& Codigo, const std::string& Descricao, const std::string& AliquotaECF, double Qtd,
                 double ValorUnitario, double ValorDescontoAcrescimo, const std::string& Unidade,
                 const std::string& TipoDescontoAcrescimo, const std::string& DescontoAcrescimo,
                 int CodDepartamento) override;
  void DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo, const std::string& DescontoAcrescimo,
                                     const std::string& TipoDescontoAcrescimo, int NumItem) override;
  void CancelaDescontoAcrescimoItem(int NumItem, const std::string& TipoAcrescimoDesconto) override;
  void CancelaItemVendido(int NumItem) override;
  void SubtotalizaCupom(double DescontoAcrescimo, const AnsiString& MensagemRodape) override;
  void EfetuaPagamento(const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao,
                       bool ImprimeVinculado, int CodMeioPagamento) override;
  void FechaCupom(const AnsiString& Observacao, int IndiceBMP) override;
  void CancelaCupom(int NumCOOCancelar) override;

  // ---- The non-fiscal receipt and cash movements ----
  void AbreNaoFiscal(const std::string& CPF_CNPJ, const std::string& Nome, const std::string& Endereco) override;
  void RegistraItemNaoFiscal(const std::string& CodCNF, double Valor, const AnsiString& Obs) override;
  void CancelaItemNaoFiscal(int AItem) override;
  void FechaNaoFiscal(const AnsiString& Observacao, int IndiceBMP) override;
  void Sangria(double Valor, const AnsiString& Obs, const std::string& DescricaoCNF, const std::string& DescricaoFPG,
               int IndiceBMP) override;
  void Suprimento(double Valor, const AnsiString& Obs, const std::string& DescricaoCNF,
                  const std::string& DescricaoFPG, int IndiceBMP) override;

  // ---- Readings and reports ----
  void LeituraX() override;
  void ReducaoZ(TDateTime DataHora) override;
  void AbreRelatorioGerencial(int Indice) override;
  void LinhaRelatorioGerencial(const AnsiString& Linha, int IndiceBMP) override;
  void AbreCupomVinculado(const std::string& COO, const std::string& CodFormaPagto,
                          const std::string& CodComprovanteNaoFiscal, double Valor) override;
  void LinhaCupomVinculado(const AnsiString& Linha) override;
  void FechaRelatorio() override;
  void CortaPapel(bool CorteParcial) override;

  // ---- Other operations ----
  void MudaHorarioVerao() override;
  void MudaHorarioVerao(bool EHorarioVerao) override;
  void IdentificaOperador(const std::string& Nome) override;
  void IdentificaPAF(const std::string& NomeVersao, const std::string& MD5) override;
  AnsiString TraduzirTag(const AnsiString& ATag) override;
  AnsiString TraduzirTagBloco(const AnsiString& ATag, const AnsiString& Conteudo) override;

  // ---- The memory ----
  void LeArqINI();
  void GravaArqINI();
  double RoundECF(double AValue) const;
  // Every state change goes through here, so QuandoMudarEstado may redirect it.
  void SetEstadoECFVirtual(TVURuECFEstado Value);

  // ---- Extension points ----
  virtual TVURuDevice* GetDevice() { return fsDevice; }
  virtual int GetColunas() { return fpColunas; }
  virtual void AjustaMemoria();
  virtual void INItoClass(TStringList& ConteudoINI);
  virtual void ClasstoINI(TStringList& ConteudoINI);
  virtual void CriarMemoriaInicial();
  virtual void LeArquivoMemoria(TStringList& ConteudoINI);
  virtual void GravaArquivoMemoria(TStringList& ConteudoINI);
  virtual void AbreDia();
  virtual void AbreDocumento();
  virtual void EmulaAbreDocumento() {}
  virtual void EmulaVendeItem(TVURuECFVirtualClassItemCupom&) {}
  virtual void EmulaCancelaItemVendido(int) {}
  virtual void EmulaDescontoAcrescimoItemAnterior(TVURuECFVirtualClassItemCupom&, double) {}
  virtual void EmulaCancelaDescontoAcrescimoItem(TVURuECFVirtualClassItemCupom&, const std::string&) {}
  virtual void EmulaSubtotalizaCupom(const AnsiString&) {}
  virtual void EmulaEfetuaPagamento(TVURuECFVirtualClassPagamentoCupom&) {}
  virtual void EmulaFechaCupom(const AnsiString&, int) {}
  virtual void VerificaPodeCancelarCupom(int NumCOOCancelar);
  virtual void EmulaCancelaCupom() {}
  virtual void EmulaLeituraX() {}
  virtual void EmulaReducaoZ(TDateTime) {}
  virtual void AjustaEstado() {}
  virtual void EmulaAbreRelatorioGerencial(int) {}
  virtual void EmulaAbreCupomVinculado(const std::string&, const TVURuECFFormaPagamento&, const std::string&,
                                       double, double) {}
  virtual void EmulaFechaRelatorio() {}
  virtual void EmulaAbreNaoFiscal(const std::string&, const std::string&, const std::string&) {}
  virtual void EmulaRegistraItemNaoFiscal(TVURuECFVirtualClassCNFCupom&) {}
  virtual void EnviaConsumidor();

  // ---- Memory fields ----
  int fpNumCOO = 0, fpNumGNF = 0, fpNumGRG = 0, fpNumCDC = 0, fpNumCER = 0;
  double fpGrandeTotal = 0, fpVendaBruta = 0;
  int fpNumCCF = 0;
  TDateTime fpDia = 0;
  bool fpVerao = false;
  int fpReducoesZ = 0, fpLeiturasX = 0, fpCOOInicial = 0, fpCOOFinal = 0;
  int fpCuponsCancelados = 0;
  double fpCuponsCanceladosTotalICMS = 0, fpCuponsCanceladosTotalISSQN = 0;
  int fpCNFCancelados = 0;
  double fpCNFCanceladosTotal = 0;
  int fpCuponsCanceladosEmAberto = 0;
  double fpCuponsCanceladosEmAbertoTotalICMS = 0, fpCuponsCanceladosEmAbertoTotalISSQN = 0;
  double fpTotalDescontosICMS = 0, fpTotalAcrescimosICMS = 0, fpTotalDescontosISSQN = 0,
         fpTotalAcrescimosISSQN = 0;
  std::string fpPAF;

 protected:
  // Runs Passo; when it fails the memory comes back from the saved text and the
  // failure goes on (the reload's own, when that fails too).
  template <class F>
  void Protegido(F&& Passo) {
    try {
      Passo();
    } catch (...) {
      LeArqINI();
      throw;
    }
  }
  void ZerarVariaveis();
  TVURuECFEstado EstadoAtual() const { return fpEstado; }
  // Writes the label the fiscal-printer component set for this call, once.
  void LogaComando();
  // Writes Nome instead of the label, which is dropped.
  void LogaNome(const std::string& Nome);
  // The item NumItem (from 1) of the coupon, refused as the printer refuses.
  TVURuECFVirtualClassItemCupom& ItemVendido(int NumItem);
  // The rate of the driver's table an item or a coupon rate entry points at;
  // nullptr for a position the table does not have (an edited memory).
  TVURuECFAliquota* AliquotaNaPosicao(int AliqPos);
  // 'S' for an ISSQN position, 'T' otherwise.
  char TipoNaPosicao(int AliqPos);
  double& TotalDescontos(char Tipo) { return Tipo == 'S' ? fpTotalDescontosISSQN : fpTotalDescontosICMS; }
  double& TotalAcrescimos(char Tipo) { return Tipo == 'S' ? fpTotalAcrescimosISSQN : fpTotalAcrescimosICMS; }
  // P (percent, 0 when given as a value) and A (the signed amount) of an item
  // discount or surcharge on the gross total Bruto; refused from 100 % on.
  void CalculaDescontoAcrescimo(double Bruto, double Valor, bool Desconto, bool Percentual, double& P, double& A);
  // A table refuses a new entry once its two-digit keys or indexes run out.
  void VerificaEspacoTabela(int Quantos, int ProximoIndice, const std::string& Tabela);
  // Counters are six-digit on the printer and wrap after 999999.
  static int ProximoContador(int Valor) { return Valor >= 999999 ? 1 : Valor + 1; }
  std::unique_ptr<TVURuECFVirtualClassCupom> fpCupom;

 private:
  std::string Leitura(const std::string& Rotulo, const std::string& Valor);
  std::string LeituraContador(const std::string& Rotulo, int Valor, int Digitos);
  double LeituraTotal(const std::string& Rotulo, double Valor);
  double TotalAliquota(const std::string& Rotulo, int Posicao);
  void TabelaAliquotasPadrao();
  void FormasPagamentoPadrao();
  void GravaVariaveis(TMemIniFile& Ini);

  // Selling an item appends what it changed to the memory's journal (the
  // memory file's name and ".diario") and syncs it, instead of rewriting the
  // whole memory: an item costs the same at item 999 as at item 1 and survives
  // a kill. Any other change writes the whole memory and drops the journal, as
  // the journal past kTamanhoMaximoDiario does. The journal names the memory
  // file it follows (device and inode); read back onto that file only, its
  // whole records, and folded into the memory at activation. An item whose
  // record does not reach the journal is not sold, and never takes the items
  // journaled before it along.
  void GravaItemNoDiario(int Indice);
  bool AplicaDiario(TStringList& ConteudoINI);
  std::string NomeDiario() const { return fsNomeArqINI + ".diario"; }
  void FechaDiario();
  void RemoveDiario();
  void DeixaDiarioSemCorte();
  int fsDiario = -1;
  std::size_t fsTamanhoDiario = 0;
  std::string fsMemoriaDoDiario;
  // A journal that could not be cut back after a failed record (its device
  // and inode) is read up to fsFimDoDiario, the end of its last whole record.
  std::string fsDiarioSemCorte;
  std::size_t fsFimDoDiario = 0;
  bool fsDiarioLido = false;  // by the last LeArqINI

  TVURuECFVirtual* fsECFVirtualOwner;
  TVURuDevice* fsDevice = nullptr;
  std::string fsNomeArqINI, fsNumSerie;
  int fsNumECF = 1, fsNumCRO = 1;
};

class TVURuECFVirtual : public TVURuComponent, public TVURuECFDonoDriver, public TVURuECFVirtualLigacao {
 public:
  explicit TVURuECFVirtual(TComponent* AOwner = nullptr);
  ~TVURuECFVirtual() override;
  TVURuECFVirtual(const TVURuECFVirtual&) = delete;
  TVURuECFVirtual& operator=(const TVURuECFVirtual&) = delete;

  TVURuDevice* DeviceDoDriver() override { return nullptr; }
  TComponent* ComponenteVirtual() override { return this; }
  TVURuECFClass* DriverVirtual() override { return fsECFVirtualClass.get(); }
  TComponent* ECFLigado() const override { return fsECF; }
  void SetECFLigado(TComponent* AECF) override { SetECF(AECF); }
  void EntregaDevice(TVURuDevice* ADevice) override { fsECFVirtualClass->SetDevice(ADevice); }

  TVURuECF* GetECF() const { return fsECF; }
  // Refuses anything but a TVURuECF; links both ways, or unlinks both.
  virtual void SetECF(TComponent* AValue);
  TVURuECFVirtualClass& ECFVirtualClass() const { return *fsECFVirtualClass; }

  int GetColunas() const { return fsECFVirtualClass->Colunas(); }
  void SetColunas(int Value) { fsECFVirtualClass->SetColunas(Value); }
  std::string GetNomeArqINI() const;
  void SetNomeArqINI(const std::string& Value) { fsECFVirtualClass->SetNomeArqINI(Value); }
  const std::string& GetNumSerie() const { return fsECFVirtualClass->NumSerieValor(); }
  void SetNumSerie(const std::string& Value) { fsECFVirtualClass->SetNumSerie(Value); }
  int GetNumECF() const { return fsECFVirtualClass->NumECFValor(); }
  void SetNumECF(int Value) { fsECFVirtualClass->SetNumECF(Value); }
  int GetNumCRO() const { return fsECFVirtualClass->NumCROValor(); }
  void SetNumCRO(int Value) { fsECFVirtualClass->SetNumCRO(Value); }

  const std::string& GetCNPJ() const { return fsECFVirtualClass->CNPJ; }
  void SetCNPJ(const std::string& Value) { fsECFVirtualClass->CNPJ = Value; }
  const std::string& GetIE() const { return fsECFVirtualClass->IE; }
  void SetIE(const std::string& Value) { fsECFVirtualClass->IE = Value; }
  const std::string& GetIM() const { return fsECFVirtualClass->IM; }
  void SetIM(const std::string& Value) { fsECFVirtualClass->IM = Value; }
  // The events live in the driver, which raises them.
  void SetQuandoGravarArqINI(TVURuECFVirtualLerGravarINI Value) {
    fsECFVirtualClass->QuandoGravarArqINI = std::move(Value);
  }
  void SetQuandoLerArqINI(TVURuECFVirtualLerGravarINI Value) { fsECFVirtualClass->QuandoLerArqINI = std::move(Value); }
  void SetQuandoCancelarCupom(TVURuECFVirtualQuandoCancelarCupom Value) {
    fsECFVirtualClass->QuandoCancelarCupom = std::move(Value);
  }
  void SetQuandoMudarEstado(TVURuECFVirtualQuandoMudarEstado Value) {
    fsECFVirtualClass->QuandoMudarEstado = std::move(Value);
  }

  void LeArqINI() { fsECFVirtualClass->LeArqINI(); }
  void GravaArqINI() { fsECFVirtualClass->GravaArqINI(); }

 protected:
  // A printing emulation's component creates its own driver class here; call
  // Inicializa from its constructor.
  virtual std::unique_ptr<TVURuECFVirtualClass> CriarECFVirtualClass();
  void Inicializa() { fsECFVirtualClass = CriarECFVirtualClass(); }
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TVURuECF* fsECF = nullptr;
  std::unique_ptr<TVURuECFVirtualClass> fsECFVirtualClass;
};
