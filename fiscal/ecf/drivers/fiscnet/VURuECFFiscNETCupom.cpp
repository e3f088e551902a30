// The FiscNET fiscal receipt, non-fiscal vouchers and credit/debit vouchers:
// each contract step as its printer verb, with the recoveries from the
// printer answers this family knows.

#include "VURuECF.h"
#include "VURuECFFiscNET.h"
#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"

namespace fiscnet_cupom {

// Rounds of the reversal a refused cancellation may take before its error is
// raised: one voucher per round, walking the COO down.
constexpr int kMaxEstornosCancelamento = 3;

std::string Ate(const std::string& Texto, std::size_t Limite) { return Texto.substr(0, Limite); }

}  // namespace fiscnet_cupom

void TVURuECFFiscNET::AdicionaConsumidor(const std::string& Documento, const std::string& Nome,
                                        const std::string& Endereco) {
  fsFiscNETComando->AddParamString("IdConsumidor", fiscnet_cupom::Ate(Documento, 29));
  fsFiscNETComando->AddParamString("NomeConsumidor", fiscnet_cupom::Ate(Nome, 30));
  fsFiscNETComando->AddParamString("EnderecoConsumidor", fiscnet_cupom::Ate(Endereco, 80));
}

void TVURuECFFiscNET::AbreCupom() {
  Novo("AbreCupomFiscal").TimeOut = 10;
  AdicionaConsumidor(fpConsumidor->GetDocumento(), fpConsumidor->GetNome(), fpConsumidor->GetEndereco());
  Envia();
  fpConsumidor->SetEnviado(true);
  fsEmPagamento = false;
}

void TVURuECFFiscNET::VendeItem(const std::string& Codigo, const std::string& Descricao,
                                const std::string& AliquotaECF, double Qtd, double ValorUnitario,
                                double ValorDescontoAcrescimo, const std::string& Unidade,
                                const std::string& TipoDescontoAcrescimo, const std::string& DescontoAcrescimo,
                                int CodDepartamento) {
  const std::string unidade = (Unidade + "  ").substr(0, 2);
  std::int32_t aliquota = 0;
  if (!TryStrToInt(Trim(AliquotaECF), aliquota))
    throw EVURuECFCMDInvalido(TextoNativo("Aliquota Inválida: " + AliquotaECF));
  int departamento = CodDepartamento;
  if (departamento == -1 && ArredondaItemMFD && !GetArredonda()) departamento = 1;

  // Only the sale itself is sent again: once the printer took the item, a
  // refused discount must not sell it a second time.
  try {
    TVURuECFFiscNETComando& c = Novo(fsComandoVendeItem.empty() ? "VendeItem" : fsComandoVendeItem);
    if (departamento != -1) c.AddParamInteger("CodDepartamento", departamento);
    c.AddParamInteger("CodAliquota", aliquota);
    c.AddParamString("CodProduto", fiscnet_cupom::Ate(Codigo, 48));
    c.AddParamString("NomeProduto", fiscnet_cupom::Ate(Descricao, 200));
    c.AddParamDouble("PrecoUnitario", ValorUnitario);
    c.AddParamDouble("Quantidade", Qtd);
    c.AddParamString("Unidade", unidade);
    Envia();
  } catch (const EVURuECFFiscNET& e) {
    if (e.CodRetorno == 8031 && CodDepartamento == -1 && ArredondaItemMFD) {
      ArredondaItemMFD = false;
    } else if (e.NomeErro == "ComandoInexistente" && fsComandoVendeItem.empty()) {
      fsComandoVendeItem = "VendaDeItem";
    } else {
      throw;
    }
    VendeItem(Codigo, Descricao, AliquotaECF, Qtd, ValorUnitario, ValorDescontoAcrescimo, Unidade,
              TipoDescontoAcrescimo, DescontoAcrescimo, CodDepartamento);
    return;
  }
  if (ValorDescontoAcrescimo > 0)
    DescontoAcrescimoItemAnterior(ValorDescontoAcrescimo, DescontoAcrescimo, TipoDescontoAcrescimo, 0);
  fsEmPagamento = false;
}

void TVURuECFFiscNET::DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo, const std::string& DescontoAcrescimo,
                                                    const std::string& TipoDescontoAcrescimo, int NumItem) {
  const double valor = DescontoAcrescimo == "D" ? -ValorDescontoAcrescimo : ValorDescontoAcrescimo;
  TVURuECFFiscNETComando& c = Novo("AcresceItemFiscal");
  c.AddParamBool("Cancelar", false);
  if (NumItem > 0) c.AddParamInteger("NumItem", NumItem);
  c.AddParamDouble(TipoDescontoAcrescimo == "%" ? "ValorPercentual" : "ValorAcrescimo", valor);
  Envia();
}

void TVURuECFFiscNET::CancelaDescontoAcrescimoItem(int NumItem, const std::string&) {
  TVURuECFFiscNETComando& c = Novo("AcresceItemFiscal");
  c.AddParamBool("Cancelar", true);
  if (NumItem > 0) c.AddParamInteger("NumItem", NumItem);
  Envia();
}

void TVURuECFFiscNET::CancelaItemVendido(int NumItem) {
  Novo("CancelaItemFiscal").AddParamInteger("NumItem", NumItem);
  Envia();
}

void TVURuECFFiscNET::SubtotalizaCupom(double DescontoAcrescimo, const AnsiString&) {
  if (DescontoAcrescimo != 0) {
    TVURuECFFiscNETComando& c = Novo("AcresceSubtotal");
    c.AddParamBool("Cancelar", false);
    c.AddParamDouble("ValorAcrescimo", DescontoAcrescimo);
    Envia();
  }
  fsEmPagamento = true;
}

void TVURuECFFiscNET::EfetuaPagamento(const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao,
                                      bool, int) {
  const int forma = StrToInt(Trim(CodFormaPagto));
  TVURuECFFiscNETComando& c = Novo("PagaCupom");
  c.AddParamInteger("CodMeioPagamento", forma);
  c.AddParamString("TextoAdicional", Observacao);
  c.AddParamDouble("Valor", Valor);
  Envia();
}

void TVURuECFFiscNET::FechaCupom(const AnsiString& Observacao, int) {
  AnsiString obs = Observacao;
  if (!fsPAF.empty() && obs.find(fsPAF) == std::string::npos) {
    obs = obs.empty() ? fsPAF : fsPAF + "\n" + obs;
    obs = AjustarTextoColunas(obs, fpColunas, fpNumMaxLinhasRodape);
  }
  if (!obs.empty()) {
    Novo("ImprimeTexto").AddParamString("TextoLivre", obs);
    Envia();
  }
  if (!fpConsumidor->GetEnviado()) {
    // The receipt is closed whether or not the printer took the late consumer.
    try {
      Novo("IdentificaConsumidor");
      AdicionaConsumidor(fpConsumidor->GetDocumento(), fpConsumidor->GetNome(), fpConsumidor->GetEndereco());
      Envia();
      fpConsumidor->SetEnviado(true);
    } catch (const EVURuECFErro&) {
    }
  }
  TVURuECFFiscNETComando& c = Novo("EncerraDocumento");
  c.TimeOut = 5;
  c.AddParamString("Operador", Operador);
  Envia();
  fsEmPagamento = false;
}

void TVURuECFFiscNET::EncerraDocumento() {
  Novo("EncerraDocumento").AddParamString("Operador", Operador);
  Envia();
}

void TVURuECFFiscNET::EstornaCreditoDebito(int COO) {
  Novo("EstornaCreditoDebito").AddParamInteger("COO", COO);
  Envia();
}

void TVURuECFFiscNET::CancelaCupom(int) {
  auto cancela = [this](int TimeOut) {
    TVURuECFFiscNETComando& c = Novo("CancelaCupom");
    c.TimeOut = TimeOut;
    c.AddParamString("Operador", Operador);
    Envia();
  };
  try {
    cancela(30);
  } catch (const EVURuECFFiscNET& primeiro) {
    // A pending credit/debit voucher keeps the receipt from being cancelled
    // (8000, 8086): reverse it, close it and cancel again, the COO walking
    // down, for a few rounds and never below the first COO.
    EVURuECFFiscNET erro = primeiro;
    bool pendente = true;
    int n = vuruecf::Contador(GetNumCupom());
    for (int rodada = 0; pendente && (erro.CodRetorno == 8000 || erro.CodRetorno == 8086) &&
                         rodada < fiscnet_cupom::kMaxEstornosCancelamento && n >= 1;
         ++rodada) {
      try {
        EstornaCreditoDebito(n--);
        EncerraDocumento();
        cancela(0);
        pendente = false;
      } catch (const EVURuECFFiscNET& e) {
        erro = e;
      }
    }
    if (pendente) throw erro;
  }
  fsEmPagamento = false;
  FechaRelatorio();
}

void TVURuECFFiscNET::AbreNaoFiscal(const std::string& CPF_CNPJ, const std::string& Nome,
                                    const std::string& Endereco) {
  Novo("AbreCupomNaoFiscal").TimeOut = 5;
  AdicionaConsumidor(CPF_CNPJ, Nome, Endereco);
  Envia();
}

void TVURuECFFiscNET::RegistraItemNaoFiscal(const std::string& CodCNF, double Valor, const AnsiString&) {
  const int cnf = StrToInt(Trim(CodCNF));
  TVURuECFFiscNETComando& c = Novo("EmiteItemNaoFiscal");
  c.TimeOut = 5;
  c.AddParamInteger("CodNaoFiscal", cnf);
  c.AddParamDouble("Valor", Valor);
  Envia();
}

void TVURuECFFiscNET::NaoFiscalCompleto(const std::string& CodCNF, double Valor, const std::string& CodFormaPagto,
                                        const AnsiString& Obs, int) {
  // Subtotal and payment may be refused when the printer did them itself; a
  // refused close goes again without its text.
  NaoFiscalEmPassos(CodCNF, Valor, CodFormaPagto, Obs, 0,
                    {.SubtotalEPagamentoNumPasso = true, .FechaDeNovoSemTexto = [](const std::exception&) { return true; }});
}

int TVURuECFFiscNET::EstornaCCD(bool Todos) {
  if (GetTipoUltimoDocumento() != docCCD) return 0;
  int n = vuruecf::Contador(GetNumCupom());
  int estornados = 0;
  // No COO below the first: the walk down ends there whatever the printer says.
  while (n >= 1) {
    try {
      EstornaCreditoDebito(n);
      EncerraDocumento();
    } catch (const EVURuECFFiscNET& e) {
      if (e.NomeErro != "ErroCMDCOOInvalido") throw;
      break;
    }
    --n;
    ++estornados;
    if (!Todos) break;
  }
  return estornados;
}

void TVURuECFFiscNET::AbreCupomVinculado(const std::string& COO, const std::string& CodFormaPagto,
                                         const std::string&, double Valor) {
  if (!AchaFPGIndice(CodFormaPagto))
    throw EVURuECFErro(TextoNativo("Forma de Pagamento: " + CodFormaPagto + " não foi cadastrada."));
  TVURuECFFiscNETComando& c = Novo("AbreCreditoDebito");
  c.TimeOut = 5;
  c.AddParamInteger("CodMeioPagamento", StrToIntDef(Trim(CodFormaPagto), 0));
  c.AddParamInteger("COO", StrToIntDef(Trim(COO), 0));
  c.AddParamDouble("Valor", Valor);
  Envia();
}
