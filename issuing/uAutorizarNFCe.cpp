#include "uAutorizarNFCe.h"

#include "VURuNFeDANFCEClass.h"

#include <optional>
#include <algorithm>
#include <array>

#include "Funcao_DB.h"
#include "VURuConversao.h"
#include "VURuNFeDANFCeFortes.h"
#include "VURuNFeWebServices.h"
#include "VURuNotasFiscais.h"
#include "VURuDinheiro.h"
#include "VURuPlataforma.h"

namespace {

std::string S(const QString& q) { return q.toStdString(); }

// num / den to the nearest whole number, ties to the even one (den > 0).
std::int64_t DivPar(__int128 num, __int128 den) {
  __int128 q = num / den, r = num % den;
  if (r < 0) {
    q -= 1;
    r += den;
  }
  const __int128 dobro = 2 * r;
  if (dobro > den || (dobro == den && (q % 2 != 0))) q += 1;
  return std::int64_t(q);
}

// value × percent / 100, to the nearest fourth decimal, ties to even.
Currency Percentual(Currency valor, Currency percentual) {
  return Currency::FromRaw(DivPar(__int128(valor.raw) * percentual.raw, __int128(100) * Currency::kScale));
}

int Inteiro(const QString& s) { return s.trimmed().toInt(); }

constexpr std::array<int, 55> kCFOPSemDifal = {
    1414, 1415, 1451, 1452, 1554, 1664, 1902, 1903, 1904, 1906, 1907, 1909, 1913, 1914,
    1916, 1921, 1925, 2414, 2415, 2554, 2664, 2902, 2903, 2904, 2906, 2907, 2909, 2913,
    2914, 2916, 2921, 2925, 5664, 5665, 5902, 5903, 5906, 5907, 5909, 5913, 5916, 5925,
    6552, 6664, 6665, 6902, 6903, 6906, 6907, 6909, 6913, 6916, 6922, 6925, 6929};

TVURuFormaPagamento FormaPagamento(int codigo) {
  static constexpr TVURuFormaPagamento kFormas[] = {
      fpDinheiro,        fpCheque,       fpCartaoCredito, fpCartaoDebito,     fpCreditoLoja, fpValeAlimentacao,
      fpValeRefeicao,    fpValePresente, fpValeCombustivel, fpOutro, fpSemPagamento};
  // A code outside the table is refused as the SAT road refuses it: sending it
  // as cash would declare to the tax authority a payment that was not made.
  if (codigo < 1 || codigo > 11)
    throw Exception("Forma de Pagamento não cadastrado [" + std::to_string(codigo) + "].");
  return kFormas[codigo - 1];
}

TVURuBandeiraCartao Bandeira(const QString& letra) {
  static const std::pair<const char*, TVURuBandeiraCartao> kBandeiras[] = {
      {"V", bcVisa},  {"M", bcMasterCard}, {"A", bcAmericanExpress}, {"S", bcSorocred}, {"D", bcDinersClub},
      {"E", bcElo},   {"H", bcHipercard},  {"R", bcAura},            {"C", bcCabal}};
  for (const auto& [l, b] : kBandeiras)
    if (letra == QLatin1String(l)) return b;
  return bcOutros;
}

}  // namespace

bool AcaoContingencia(TAcaoEvNFCe acao) {
  return acao == taEvNFCeOffLine || acao == taEvNFCeSugOffLine || acao == taEvNFCeXmlOffLine;
}

bool CFOPSemDifal(const QString& cfop) {
  bool ok = false;
  const int c = cfop.trimmed().toInt(&ok);
  return ok && std::find(kCFOPSemDifal.begin(), kCFOPSemDifal.end(), c) != kCFOPSemDifal.end();
}

AutorizarNFCe::AutorizarNFCe(QSqlDatabase conexao) : conexao_(conexao), nfce_(std::make_unique<TNFCe>()) {}

AutorizarNFCe::~AutorizarNFCe() = default;

bool AutorizarNFCe::addProduto(const TProdutoNFCe& produto) {
  aProdutos.push_back(produto);
  return true;
}

bool AutorizarNFCe::addFormasPagto(int formaPagto, Currency valor, int admCartao, const QString& cnpjcred,
                                   const QString& bandeira_cartao, const QString& autorizacao, int tipo_integracao,
                                   const QString& xpag) {
  aPagto.push_back({formaPagto, valor, admCartao, cnpjcred, bandeira_cartao, autorizacao, tipo_integracao, xpag});
  return true;
}

bool AutorizarNFCe::addTotais(Currency desc, Currency acresc, Currency lei12741, Currency total,
                              Currency TotalEstadual, Currency TotalFederal, Currency TotalMunicipal) {
  descSubtotal = desc;
  acrescSubtotal = acresc;
  vLei12741 = lei12741;
  totalVenda = total;
  vTribEst = TotalEstadual;
  vTribFed = TotalFederal;
  vTribMun = TotalMunicipal;
  totalNota = totalVenda + acrescSubtotal - descSubtotal;
  return true;
}

bool AutorizarNFCe::addLocalEntrega(const QString& rua, const QString& num, const QString& complem,
                                    const QString& distrito, const QString& cidade, const QString& uf,
                                    const QString& codCidade) {
  const bool completo = !rua.trimmed().isEmpty() && !num.trimmed().isEmpty() && !distrito.trimmed().isEmpty() &&
                        !cidade.trimmed().isEmpty() && !uf.trimmed().isEmpty();
  if (completo) {
    logradouro = rua, numero = num, complemento = complem, bairro = distrito, municipio = cidade, estado = uf;
    cod_municipio = codCidade;
  } else {
    logradouro.clear(), numero.clear(), complemento.clear(), bairro.clear(), municipio.clear(), estado.clear();
    cod_municipio.clear();
  }
  if (estado.isEmpty()) estado = emit_uf;
  return true;
}

double AutorizarNFCe::TotalProdutos() const {
  std::int64_t raw = 0;
  for (const TProdutoNFCe& p : aProdutos) raw += p.total_item.raw;
  return double(raw) / Currency::kScale;
}

Currency AutorizarNFCe::AliquotaInterna(const std::string& uf) {
  // The abbreviation becomes part of a column name: only one of the 27 states
  // may get there.
  if (SiglaUFParaCodigoIBGE(uf) <= 0) throw Exception("UF do consumidor inválida [" + uf + "].");
  TQuery q(conexao_);
  q.SetSQL(QStringLiteral("SELECT C_") + QString::fromStdString(uf) +
           QStringLiteral(" AS INTERNA FROM ALIQUOTAS WHERE UF = :UF"));
  q.ParamByName(QStringLiteral("UF")).Value = QString::fromStdString(uf);
  q.Open();
  return CurrencyDigitado(q.Eof() ? 0.0 : q.FieldByName(QStringLiteral("INTERNA")).AsFloat());
}

void AutorizarNFCe::Preencher(TNFe& n, TAcaoEvNFCe acao) {
  TIde& ide = n.Ide;
  ide.natOp = "VENDA";
  ide.modelo = 65;
  ide.serie = serie_nfce;
  ide.nNF = numero_nfce;
  ide.cNF = numero_cnf;
  ide.dEmi = dhEmissao > 0 ? dhEmissao : Now();
  ide.tpNF = tnSaida;
  if (AcaoContingencia(acao)) {
    ide.tpEmis = teOffLine;
    ide.dhCont = ide.dEmi;
    ide.xJust = nfce_->justificativa_contingencia;
  } else {
    ide.tpEmis = teNormal;
  }
  ide.tpAmb = TVURuTipoAmbiente(nfce_->iAmbiente);
  ide.cUF = SiglaUFParaCodigoIBGE(S(emit_uf));
  ide.cMunFG = Inteiro(emit_cod_municip);
  ide.finNFe = fnNormal;
  ide.tpImp = tiNFCe;
  ide.indFinal = cfConsumidorFinal;
  ide.indPres = pcPresencial;

  TEmit& e = n.Emit;
  e.CNPJCPF = S(emit_CNPJ);
  e.IE = S(emit_InscEst);
  e.xNome = S(emit_razao_social);
  e.xFant = S(emit_fantasia);
  e.IEST.clear();
  e.CRT = TVURuCRT(std::clamp(emit_RegTrib - 1, 0, 2));
  TEnderecoNFe& ee = e.EnderEmit;
  ee.fone = S(emit_fone);
  ee.CEP = Inteiro(emit_cep);
  ee.xLgr = S(emit_logradouro);
  ee.nro = S(emit_numero);
  ee.xCpl = S(emit_complemento);
  ee.xBairro = S(emit_bairro);
  ee.cMun = Inteiro(emit_cod_municip);
  ee.xMun = S(emit_cidade);
  ee.UF = S(emit_uf);
  ee.cPais = 1058;
  ee.xPais = "BRASIL";

  TDest& d = n.Dest;
  d.CNPJCPF = S(dest_CNPJCPF);
  d.indIEDest = inNaoContribuinte;
  d.ISUF.clear();
  d.xNome = S(dest_Nome);
  TEnderecoNFe& ed = d.EnderDest;
  ed.fone.clear();
  ed.xLgr = S(logradouro);
  ed.nro = S(numero);
  ed.xCpl = S(complemento);
  ed.xBairro = S(bairro);
  if (!cod_municipio.isEmpty()) ed.cMun = Inteiro(cod_municipio);
  ed.xMun = S(municipio);
  ed.UF = S(estado);
  ed.cPais = 1058;
  ed.xPais = "BRASIL";
  ide.idDest = doInterna;
}

void AutorizarNFCe::PreencherItens(TNFe& n) {
  totalBCIcms = totalIcms = totalpis = totalcofins = Currency();
  totalFCPUFDest_ = totalICMSUFDest_ = totalICMSUFRemet_ = Currency();
  const Currency fcp = CurrencyDigitado(2.0);
  // The consumer's state is the note's: its internal rate is read once, for the
  // first item that needs it.
  std::optional<Currency> interna;
  for (const TProdutoNFCe& p : aProdutos) {
    TDetCollectionItem& det = *n.Det.New();
    TProd& prod = det.Prod;
    prod.nItem = n.Det.Count();
    prod.cProd = S(p.codigo);
    prod.cEAN = p.EAN.size() == 13 ? S(p.EAN) : "SEM GTIN";
    prod.cEANTrib = prod.cEAN;
    prod.xProd = S(p.descricao);
    prod.NCM = S(p.NCM);
    prod.EXTIPI.clear();
    prod.CFOP = S(p.CFOP);
    prod.uCom = prod.uTrib = S(p.unidade);
    prod.qCom = prod.qTrib = p.quantidade;
    prod.vUnCom = prod.vUnTrib = p.unitario;
    prod.vProd = p.total_item;
    prod.vFrete = prod.vSeg = Currency();
    prod.vDesc = p.descto;
    prod.vOutro = p.outros;
    prod.CEST = S(p.CEST);

    TImposto& imp = det.Imposto;
    imp.vTotTrib = p.vTrib12741;
    TICMS& icms = imp.ICMS;
    bool ok = false;
    icms.orig = CodigoParaOrigemMercadoria(ok, S(p.ICMS_Origem));
    if (!ok) throw Exception("Origem do Produto não cadastrado [" + S(p.ICMS_Origem) + "].");
    if (emit_RegTrib == 1)
      icms.CSOSN = CodigoParaCSOSNIcms(ok, S(p.ICMS_CSTCSOSN));
    else
      icms.CST = CodigoParaCSTIcms(ok, S(p.ICMS_CSTCSOSN));
    if (!ok) throw Exception("CST/CSOSN do Produto não cadastrado [" + S(p.ICMS_CSTCSOSN) + "].");
    icms.pICMS = p.ICMS_Perc;
    // A base without tax is no base: the authority refuses a base with no ICMS.
    icms.vBC = p.ICMS_Valor.raw == 0 ? Currency() : p.ICMS_vBC;
    icms.pRedBC = p.ICMS_pRedBC;
    icms.vICMS = p.ICMS_Valor;
    totalBCIcms += icms.vBC;
    totalIcms += p.ICMS_Valor;

    TPIS& pis = imp.PIS;
    pis.CST = CodigoParaCstPis(ok, S(p.PIS_CST));
    if (!ok) throw Exception("PIS CST do Produto não cadastrado [" + S(p.PIS_CST) + "].");
    pis.vBC = p.PIS_vBC, pis.pPIS = p.PIS_Perc, pis.vPIS = p.PIS_Valor, pis.qBCProd = p.PIS_qBC;
    pis.vAliqProd = p.PIS_vAliqProd;
    TPISST& pisst = imp.PISST;
    pisst.vBc = p.PISST_vBC, pisst.pPis = p.PISST_Perc, pisst.vPIS = p.PISST_Valor, pisst.qBCProd = p.PISST_qBC;
    pisst.vAliqProd = p.PISST_vAliqProd;
    totalpis += p.PIS_Valor;

    TCOFINS& cof = imp.COFINS;
    cof.CST = CodigoParaCstCofins(ok, S(p.COFINS_CST));
    if (!ok) throw Exception("COFINS CST do Produto não cadastrado [" + S(p.COFINS_CST) + "].");
    cof.vBC = p.COFINS_vBC, cof.pCOFINS = p.COFINS_Perc, cof.vCOFINS = p.COFINS_Valor;
    cof.qBCProd = p.COFINS_qBC, cof.vAliqProd = p.COFINS_vAliqProd;
    TCOFINSST& cofst = imp.COFINSST;
    cofst.vBC = p.COFINSST_vBC, cofst.pCOFINS = p.COFINSST_Perc, cofst.vCOFINS = p.COFINSST_Valor;
    cofst.qBCProd = p.COFINSST_qBC, cofst.vAliqProd = p.COFINSST_vAliqProd;
    totalcofins += p.COFINS_Valor;

    TICMSUFDest& uf = imp.ICMSUFDest;
    uf = TICMSUFDest();
    if (n.Emit.CRT == crtSimplesNacional) {
      icms.pST = p.ICMS_Perc;
    } else if (n.Ide.idDest == doInterna && n.Ide.indFinal == cfConsumidorFinal &&
               n.Dest.indIEDest == inNaoContribuinte && n.Ide.finNFe == fnNormal && icms.CST != cst40 &&
               icms.CST != cst41 && !CFOPSemDifal(p.CFOP)) {
      uf.vBCUFDest = uf.vBCFCPUFDest = icms.vBC;
      uf.pFCPUFDest = fcp;
      icms.pST = p.ICMS_Perc + fcp;
      if (!interna) interna = AliquotaInterna(n.Dest.EnderDest.UF);
      uf.pICMSUFDest = *interna;
      uf.vFCPUFDest = Percentual(icms.vBC, uf.pFCPUFDest);
      // d = (internal - interstate) / 100 x base, shared between the states by
      // the partition percentage; both shares kept to the fourth decimal.
      const __int128 d = __int128((uf.pICMSUFDest - uf.pICMSInter).raw) * icms.vBC.raw;
      const __int128 escala = __int128(100) * Currency::kScale * 100 * Currency::kScale;
      uf.vICMSUFDest = Currency::FromRaw(DivPar(d * uf.pICMSInterPart.raw, escala));
      uf.vICMSUFRemet = Currency::FromRaw(DivPar(d * (100 * Currency::kScale - uf.pICMSInterPart.raw), escala));
      totalFCPUFDest_ += uf.vFCPUFDest;
      totalICMSUFDest_ += uf.vICMSUFDest;
      totalICMSUFRemet_ += uf.vICMSUFRemet;
    }
  }
}

void AutorizarNFCe::PreencherPagamentos(TNFe& n) {
  for (const TPagamentoNFCe& pg : aPagto) {
    const TVURuFormaPagamento forma = FormaPagamento(pg.formaPagto);
    TpagCollectionItem& p = *n.pag.New();
    p.vPag = pg.valor;
    p.CNPJ.clear();
    p.cAut.clear();
    p.tBand = bcOutros;
    p.tpIntegra = pg.tipo_integracao == 1 ? tiPagIntegrado : tiPagNaoIntegrado;
    p.tPag = forma;
    if (forma == fpOutro) p.xPag = S(pg.xPag);
    if (forma == fpCartaoCredito || forma == fpCartaoDebito) {
      if (pg.tipo_integracao == 1) {
        p.CNPJ = S(pg.cnpjcred);
        p.cAut = S(pg.autorizacao);
      }
      p.tBand = Bandeira(pg.bandeira_cartao);
    }
  }
  n.pag.vTroco = Currency();
}

bool AutorizarNFCe::NotaAutorizada() const {
  const TNotasFiscais& notas = nfce_->NotasFiscais();
  if (notas.Count() == 0) return false;
  const NotaFiscal& nota = notas.Items(0);
  const TProcNFe& p = nota.NFe().procNFe;
  return (p.cStat == 100 || p.cStat == 150) && !p.chNFe.empty() && p.chNFe == nota.NumID();
}

void AutorizarNFCe::Imprimir() {
  TVURuDFeDANFeReport* danfe = nfce_->DANFE();
  if (!danfe) return;
  imprimindo_ = true;
  // The roll printer never previews; a report printer previews only when no
  // queue is named, and its print button then asks for one.
  danfe->MostraPreview = !nfce_->DANFCeBobina() && danfe->Impressora.empty();
  danfe->SetNumCopias(nfce_->numero_vias_impressao);
  auto* danfce = dynamic_cast<TVURuNFeDANFCEClass*>(danfe);
  const TNotasFiscais& notas = nfce_->NotasFiscais();
  const bool pendente = notas.Count() > 0 && notas.Items(0).NFe().Ide.tpEmis != teNormal &&
                        Trim(notas.Items(0).NFe().procNFe.nProt).empty();
  if (!danfce || !pendente) {
    nfce_->NotasFiscais().Imprimir();
    return;
  }
  // A note issued off line and not yet authorised goes out in two copies: the
  // consumer's and the one the establishment keeps until it is transmitted.
  danfce->ViaConsumidor = true;
  nfce_->NotasFiscais().Imprimir();
  danfce->ViaConsumidor = false;
  danfce->SetNumCopias(1);
  nfce_->NotasFiscais().Imprimir();
}

bool AutorizarNFCe::PodeEstarNaSefaz(const QString& chave) const {
  if (naoSaiu_ || chave.size() != 44) return false;
  try {
    return nfce_->WebServices().Duvidas().Contem(chave.toStdString());
  } catch (const std::exception&) {
    return true;
  }
}

void AutorizarNFCe::Executar(TAcaoEvNFCe acao) {
  ultimaAcao_ = acao;
  TNotasFiscais& notas = nfce_->NotasFiscais();
  const bool reenvio = !XMLEnviado.isEmpty();
  auto regras = [&] {
    std::string erros;
    const bool ok = notas.ValidarRegrasdeNegocios(erros);
    ErrosRegrasNegocios = QString::fromStdString(erros);
    // A note sent before is judged by the authority alone: it may hold it.
    if (!ok && !reenvio) throw EVURuNFeException(erros);
  };
  // Once per note, however many steps see it stand.
  auto emitida = [&] {
    if (emitidaAvisada_) return;
    emitidaAvisada_ = true;
    if (notas.Count() > 0 && notas.Items(0).XMLOriginal().find("<protNFe") != std::string::npos)
      xmlProcessado_ = QString::fromStdString(notas.Items(0).XMLOriginal());
    if (OnEmitida) OnEmitida(acao);
  };
  // The component takes the protocol into the note before it files the
  // processed note: a file that cannot be written fails the step after the
  // authority authorised the note, which stands all the same and is printed;
  // the failure is kept for the caller.
  auto autorizadaSemArquivo = [&](const std::exception& e) {
    if (!NotaAutorizada()) return false;
    erroArquivo_ = QString::fromUtf8(e.what());
    emitida();
    return true;
  };
  // A note signed already (kept before its first send, or loaded as it was
  // sent) goes as its signed text stands: signing it again would write and
  // could change it.
  auto enviar = [&](bool assinada) {
    try {
      if (!(assinada ? nfce_->WebServices().Envia("1", true) : nfce_->Enviar("1", false, true)))
        throw EVURuNFeException(nfce_->WebServices().Enviar().Msg().empty() ? "Falha no envio da NFC-e"
                                                                             : nfce_->WebServices().Enviar().Msg());
    } catch (const std::exception& e) {
      naoSaiu_ = notas.Count() > 0 && nfce_->WebServices().NaoSaiu(notas.Items(0).NumID());
      if (!autorizadaSemArquivo(e)) throw;
    }
  };
  switch (acao) {
    case taEvNFCeNormal:
      regras();
      // The note as it goes out is kept first: a later send is these bytes.
      if (!reenvio) {
        notas.Assinar();
        notas.Validar();
        if (OnAssinada) OnAssinada(QString::fromStdString(notas.Items(0).XMLAssinado()));
      }
      enviar(true);
      emitida();
      Imprimir();
      break;
    case taEvNFCeOffLine:
      regras();
      notas.Assinar();
      notas.Validar();
      emitida();
      Imprimir();
      break;
    case taEvNFCeSugOffLine:
      notas.Assinar();
      notas.Validar();
      emitida();
      Imprimir();
      break;
    case taEvNFCeConsulta: {
      if (!reenvio) {
        notas.Assinar();
        notas.Validar();
      }
      cStatConsulta = 0;
      try {
        nfce_->Consultar();
      } catch (const std::exception& e) {
        cStatConsulta = nfce_->WebServices().Consulta().cStat();
        if (!autorizadaSemArquivo(e)) throw;
      }
      const TNFeConsulta& consulta = nfce_->WebServices().Consulta();
      cStatConsulta = consulta.cStat();
      // The query gives no error of its own when the authority does not hold
      // the note as processed (217, not found, among others): printed as
      // issued, the sale would be recorded with a note that does not exist.
      if (!TVURuNFe::CstatProcessado(consulta.cStat()) && !TVURuNFe::CstatCancelada(consulta.cStat()))
        throw EVURuNFeException(consulta.XMotivo().empty() ? "Falha na consulta da NFC-e" : consulta.XMotivo());
      // Only a note the authority holds as authorised stands; its key is no
      // longer in doubt (a duplicate answer left it there for this query).
      if (NotaAutorizada()) {
        try {
          nfce_->WebServices().Duvidas().Retirar({notas.Items(0).NumID()});
        } catch (const std::exception&) {
          // A key left in the record is only asked about once more.
        }
      }
      if (notas.Count() > 0 && TVURuNFe::CstatProcessado(notas.Items(0).NFe().procNFe.cStat)) emitida();
      Imprimir();
      break;
    }
    case taEvNFCeXmlOffLine:
      // A note issued off line whose file was lost, sent again as it was: it
      // was issued already, so the rules are told and the authority judges
      // (as for the contingency file itself); it stands only once the
      // authority authorised it.
      {
        std::string erros;
        notas.ValidarRegrasdeNegocios(erros);
        ErrosRegrasNegocios = QString::fromStdString(erros);
      }
      enviar(false);
      if (notas.Count() > 0) {
        const TProcNFe& p = notas.Items(0).NFe().procNFe;
        if ((p.cStat == 100 || p.cStat == 150) && p.chNFe == notas.Items(0).NumID()) emitida();
      }
      break;
    case taEvNFCeAuto:
    case taEvNFCeCancela:
      break;
  }
}

void AutorizarNFCe::Retorno(int& codigoRetorno, QString& mensagem, QString& Chave, QString& XML) {
  Resultado(codigoRetorno, mensagem, Chave, XML, ultimaAcao_);
}

void AutorizarNFCe::Resultado(int& codigoRetorno, QString& mensagem, QString& Chave, QString& XML,
                              TAcaoEvNFCe acao) {
  TNotasFiscais& notas = nfce_->NotasFiscais();
  if (notas.Count() == 0) return;
  NotaFiscal& nota = notas.Items(0);
  // A note stopped before it was built has no key, hence no file name.
  if (!nota.NomeArq().empty()) {
    NomeArq = QString::fromStdString(nota.NomeArq());
  } else if (!nota.NFe().infNFe.ID.empty()) {
    // Working the name out makes its folder: a folder that cannot be made
    // leaves the note without a file, never without its key and answer.
    try {
      NomeArq = QString::fromStdString(nota.CalcularNomeArquivoCompleto());
    } catch (const std::exception&) {
      NomeArq.clear();
    }
  }
  XML = QString::fromStdString(nota.XMLAssinado().empty() ? nota.XML() : nota.XMLAssinado());
  Chave = QString::fromStdString(nota.NFe().infNFe.ID).mid(3, 44);
  // A synchronous send answered at once leaves the receipt-answer service empty:
  // the authority's answer about this note is its own protocol. Without one
  // (a batch refused as a whole) the batch answer is what there is.
  const TProcNFe& prot = nota.NFe().procNFe;
  int cStat = prot.cStat;
  std::string motivo = prot.xMotivo, protocolo = prot.nProt;
  if (cStat == 0 && acao == taEvNFCeConsulta) {
    // A query that found no protocol: the authority's answer to it.
    const TNFeConsulta& consulta = nfce_->WebServices().Consulta();
    cStat = consulta.cStat();
    motivo = consulta.XMotivo();
    protocolo = consulta.Protocolo();
  } else if (cStat == 0) {
    const auto& env = nfce_->WebServices().Enviar();
    cStat = env.cStat();
    motivo = env.Msg();
    protocolo = env.Protocolo();
  }
  Protocolo = QString::fromStdString(protocolo);
  if (cStat == 0 && protocolo.empty() && motivo.empty()) return;  // no answer: the code stays -1
  const QString m = QString::fromStdString(motivo);
  mensagem = "Motivo: " + m + "\r\nMensagem: " + m + "(" + QString::number(cStat) + ")\r\nProtocolo: " +
             QString::fromStdString(protocolo);
  codigoRetorno = cStat;
}

void AutorizarNFCe::Montar(TAcaoEvNFCe acao) {
  TNotasFiscais& notas = nfce_->NotasFiscais();
  TNFe& n = notas.Add().NFe();
  Preencher(n, acao);
  PreencherItens(n);

  TICMSTot& t = n.Total.ICMSTot;
  t.vBC = totalBCIcms;
  t.vICMS = totalIcms;
  t.vFCPUFDest = totalFCPUFDest_;
  t.vICMSUFDest = totalICMSUFDest_;
  t.vICMSUFRemet = totalICMSUFRemet_;
  t.vBCST = t.vST = t.vFrete = t.vSeg = t.vII = t.vIPI = Currency();
  std::int64_t vProd = 0;
  for (const TProdutoNFCe& p : aProdutos) vProd += p.total_item.raw;
  t.vProd = Currency::FromRaw(vProd);
  t.vDesc = descSubtotal;
  t.vPIS = totalpis;
  t.vCOFINS = totalcofins;
  t.vOutro = acrescSubtotal;
  t.vNF = totalNota;
  t.vTotTrib = vLei12741;
  n.Total.ISSQNtot.vServ = n.Total.ISSQNtot.vBC = n.Total.ISSQNtot.vISS = Currency();
  n.Total.ISSQNtot.vPIS = n.Total.ISSQNtot.vCOFINS = Currency();
  n.Transp.modFrete = mfSemFrete;

  PreencherPagamentos(n);

  n.InfAdic.infCpl = S(infAdicCFe);
  if (!InfTransTef.isEmpty()) n.InfAdic.infCpl += "\n\n\n" + S(InfTransTef);
  n.InfAdic.infAdFisco.clear();

  notas.GerarNFe();
}

void AutorizarNFCe::CarregarEnviada(TAcaoEvNFCe acao) {
  TNotasFiscais& notas = nfce_->NotasFiscais();
  if (!notas.LoadFromString(XMLEnviado.toStdString(), false))
    throw EVURuNFeException("A NFC-e enviada antes por esta venda não pôde ser lida.");
  if (!AcaoContingencia(acao)) return;
  // The off-line note that takes the place of the one sent: the same content
  // (items, payments, card receipts) under its own number, code and time.
  TNFe& n = notas.Items(0).NFe();
  n.Ide.nNF = numero_nfce;
  n.Ide.cNF = numero_cnf;
  n.Ide.dEmi = dhEmissao > 0 ? dhEmissao : Now();
  n.Ide.tpEmis = teOffLine;
  n.Ide.dhCont = n.Ide.dEmi;
  n.Ide.xJust = nfce_->justificativa_contingencia;
  notas.GerarNFe();
}

bool AutorizarNFCe::transmitir(int& codigoRetorno, QString& mensagem, QString& Chave, QString& XML,
                               TAcaoEvNFCe AEvNFCe) {
  mensagem = QStringLiteral("Erro desconhecido (Erro na função)");
  codigoRetorno = -1;
  Protocolo.clear();
  Chave.clear();
  XML.clear();
  imprimindo_ = false;
  naoSaiu_ = false;
  emitidaAvisada_ = false;
  erroArquivo_.clear();
  xmlProcessado_.clear();
  TNotasFiscais& notas = nfce_->NotasFiscais();
  notas.Clear();
  TConfiguracoesNFe& conf = nfce_->Configuracoes();
  conf.Arquivos().PathNFe = AcaoContingencia(AEvNFCe) ? nfce_->path_contingencia : nfce_->path_venda;
  conf.Geral().VersaoQRCode = veqr200;

  std::exception_ptr falha;
  try {
    if (XMLEnviado.isEmpty())
      Montar(AEvNFCe);
    else
      CarregarEnviada(AEvNFCe);
    if (TVURuDFeDANFeReport* danfe = nfce_->DANFE()) {
      danfe->vTribEst = vTribEst;
      danfe->vTribFed = vTribFed;
      danfe->vTribMun = vTribMun;
    }
    Chave = QString::fromStdString(notas.Items(0).NFe().infNFe.ID).mid(3, 44);
    Executar(AEvNFCe);
  } catch (...) {
    falha = std::current_exception();
  }
  Resultado(codigoRetorno, mensagem, Chave, XML, AEvNFCe);
  notas.Clear();
  if (falha) std::rethrow_exception(falha);
  return true;
}
