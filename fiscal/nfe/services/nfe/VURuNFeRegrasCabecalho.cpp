// The rejection rules over the note's header groups: identification, emitter,
// recipient, places, carrier, and the sections only an NFC-e or only an NF-e
// runs.

#include "VURuChaveAcesso.h"
#include "VURuCodigosFiscais.h"
#include "VURuNFeRegrasTabelas.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace regras_negocio {

namespace {

using C = const TContexto&;

// The access key (the digits of the Id) against the fields it is built from;
// the check digit is another rule's.
bool ChaveConfereComCampos(C c) {
  // The expected key is built in its fixed order: state 2, year and month 4, emitter 14, model 2,
  // series 3, number 9, emission type 1 and numeric code 8, which adds up to 43 digits. State 35
  // in January 2024 starts with "352401". An emitter with an 11-digit CPF is padded with zeros on
  // the left to 14.
  const TNFe& n = c.N;
  int ano = 0, mes = 0, dia = 0;
  DecodeDate(n.Ide.dEmi, ano, mes, dia);
  const std::string esperada = InteiroComZeros(n.Ide.cUF, 2) + InteiroComZeros(ano % 100, 2) +
                               InteiroComZeros(mes, 2) +
                               CompletarEsquerda(FiltrarDigitos(n.Emit.CNPJCPF), 14, U'0') +
                               InteiroComZeros(n.Ide.modelo, 2) + InteiroComZeros(n.Ide.serie, 3) +
                               InteiroComZeros(n.Ide.nNF, 9) + TipoEmissaoParaCodigo(n.Ide.tpEmis) +
                               InteiroComZeros(n.Ide.cNF, 8);
  const std::string chave = FiltrarDigitos(n.infNFe.ID);
  // The size tests come before the comparison, so a key that is too short, or a field that makes
  // the expected text longer or shorter than 43, counts as a mismatch. The 44th digit is not
  // compared here.
  return esperada.size() == 43 && chave.size() >= 43 && chave.compare(0, 43, esperada) == 0;
}

bool EmContingenciaSVC(TVURuTipoEmissao t) { return t == teSVCAN || t == teSVCRS; }
// SCAN and SVC count as on-line because another authority answers at once. Rule 704 uses this to
// hold such notes to its ten-minute limit, while off-line notes may arrive later.
bool EmissaoOnLine(TVURuTipoEmissao t) { return t == teNormal || t == teSCAN || EmContingenciaSVC(t); }
const std::string& UFEmit(C c) { return c.N.Emit.EnderEmit.UF; }
// One filled field is enough for the vehicle group to count as present; rules 756 and 868 rely on
// it.
bool Algum(const TVeiculoNFe& v) { return Preenchido(v.placa) || Preenchido(v.UF) || Preenchido(v.RNTC); }
bool Exterior(const std::string& UF) { return UF == "EX"; }
// A complementary note's one referenced document.
const TNFrefCollectionItem* UnicaReferencia(C c) {
  // Null unless the note is complementary and has exactly one reference. Rules 269 and 678 then
  // report nothing, since rules 254 and 255 already refuse none or several.
  return c.N.Ide.finNFe == fnComplementar && c.N.Ide.NFref.Count() == 1 ? c.N.Ide.NFref.Items(0) : nullptr;
}
bool EntregaDomicilio(C c) { return c.N.Ide.indPres == pcEntregaDomicilio; }
// The writer gives an NFC-e a recipient group only when one is identified; an
// anonymous sale has no recipient whose ICMS status could be refused.
bool NFCeComDestinatario(C c) {
  // An address abroad counts as identification even without a document. Rule 789 depends on this
  // to leave anonymous sales alone.
  const TDest& d = c.N.Dest;
  return !d.CNPJCPF.empty() || !d.idEstrangeiro.empty() || d.EnderDest.UF == "EX";
}

// An entry holds the rejection code, the scope it runs in, a test and the message, and the test
// returns true when the note breaks the rule. The tests capture nothing: they see the note (N),
// the parameters (P), the reception time (R) and the layout version times 100, so 3.10 is 310.
// Dates count in days, so "> 30" means more than thirty days. An emission at noon on the 1st and a
// reception at noon on the 31st differ by exactly 30 and pass rule 228.
const TRegra<> kCabecalho[] = {
    {701, TEscopo::Todas, [](C c) { return c.Versao100 < 310; }, "701-Rejeição: Versão inválida"},
    {502, TEscopo::Todas, [](C c) { return !ChaveConfereComCampos(c); },
     "502-Rejeição: Erro na Chave de Acesso - Campo Id não corresponde à concatenação dos campos correspondentes"},
    {897, TEscopo::Todas, [](C c) { return !CodigoNumericoValido(c.N.Ide.cNF, c.N.Ide.nNF); },
     "897-Rejeição: Código numérico em formato inválido "},
    {226, TEscopo::Todas,
     [](C c) {
       // The first two digits of a municipality code are its state: 3550308 belongs to 35. They
       // are compared with the configured state as text.
       return std::to_string(c.N.Emit.EnderEmit.cMun).substr(0, 2) != std::to_string(c.P.UFCodigo);
     },
     "226-Rejeição: Código da UF do Emitente diverge da UF autorizadora"},
    {703, TEscopo::Todas, [](C c) { return c.N.Ide.dEmi > c.R; },
     "703-Rejeição: Data-Hora de Emissão posterior ao horário de recebimento"},
    {228, TEscopo::Todas, [](C c) { return c.R - c.N.Ide.dEmi > 30; }, "228-Rejeição: Data de Emissão muito atrasada"},
    {253, TEscopo::Todas, [](C c) { return !ChaveAcessoValida(c.N.infNFe.ID); },
     "253-Rejeição: Digito Verificador da chave de acesso composta inválida"},
    {270, TEscopo::Todas, [](C c) { return !CodigoMunicipioValido(c.N.Ide.cMunFG); },
     "270-Rejeição: Código Município do Fato Gerador: dígito inválido"},
    {271, TEscopo::Todas, [](C c) { return UFDoMunicipio(c.N.Ide.cMunFG) != SiglaParaCodigoUF(UFEmit(c)); },
     "271-Rejeição: Código Município do Fato Gerador: difere da UF do emitente"},
    {570, TEscopo::Todas,
     [](C c) {
       // This covers a contingency type sent while the component works in normal mode. The next
       // two rules cover the opposite case, a component set to SCAN or SVC with a note of another
       // type.
       const TVURuTipoEmissao t = c.N.Ide.tpEmis;
       return (t == teSCAN || EmContingenciaSVC(t)) && c.P.FormaEmissao == teNormal;
     },
     "570-Rejeição: Tipo de Emissão 3, 6 ou 7 só é válido nas contingências SCAN/SVC"},
    {571, TEscopo::Todas, [](C c) { return c.P.FormaEmissao == teSCAN && c.N.Ide.tpEmis != teSCAN; },
     "571-Rejeição: Tipo de Emissão informado diferente de 3 para contingência SCAN"},
    {713, TEscopo::Todas,
     [](C c) { return EmContingenciaSVC(c.P.FormaEmissao) && !EmContingenciaSVC(c.N.Ide.tpEmis); },
     "713-Rejeição: Tipo de Emissão diferente de 6 ou 7 para contingência da SVC acessada"},
    {252, TEscopo::Todas, [](C c) { return c.P.Ambiente != c.N.Ide.tpAmb; },
     "252-Rejeição: Ambiente informado diverge do Ambiente de recebimento (Tipo do ambiente da NF-e difere do "
     "ambiente do Web Service)"},
    {370, TEscopo::Todas,
     [](C c) {
       // Notes issued by the tax office, or by the taxpayer on its site, are accepted with the
       // normal emission type alone.
       const TVURuProcessoEmissao p = c.N.Ide.procEmi;
       return (p == peAvulsaFisco || p == peAvulsaContribuinte) && c.N.Ide.tpEmis != teNormal;
     },
     "370-Rejeição: Nota Fiscal Avulsa com tipo de emissão inválido"},
    {556, TEscopo::Todas,
     [](C c) { return c.N.Ide.tpEmis == teNormal && (Definido(c.N.Ide.xJust) || c.N.Ide.dhCont != 0); },
     "556-Justificativa de entrada em contingência não deve ser informada para tipo de emissão normal"},
    {557, TEscopo::Todas,
     [](C c) {
       // The justification is demanded for the two paper forms and for off-line emission. SCAN and
       // SVC are not in this list, while rule 556 forbids a justification for the normal type.
       const TVURuTipoEmissao t = c.N.Ide.tpEmis;
       return (t == teContingencia || t == teFSDA || t == teOffLine) && !Definido(c.N.Ide.xJust);
     },
     "557-A Justificativa de entrada em contingência deve ser informada"},
    {558, TEscopo::Todas, [](C c) { return c.N.Ide.dhCont > c.R; },
     "558-Rejeição: Data de entrada em contingência posterior a data de recebimento"},
    {569, TEscopo::Todas, [](C c) { return c.N.Ide.dhCont > 0 && c.R - c.N.Ide.dhCont > 30; },
     "569-Rejeição: Data de entrada em contingência muito atrasada"},
    {207, TEscopo::Todas, [](C c) { return !CNPJouCPFValido(c.N.Emit.CNPJCPF); },
     "207-Rejeição: CNPJ do emitente inválido"},
    {272, TEscopo::Todas, [](C c) { return !CodigoMunicipioValido(c.N.Emit.EnderEmit.cMun); },
     "272-Rejeição: Código Município do Emitente: dígito inválido"},
    {273, TEscopo::Todas,
     [](C c) { return UFDoMunicipio(c.N.Emit.EnderEmit.cMun) != SiglaParaCodigoUF(UFEmit(c)); },
     "273-Rejeição: Código Município do Emitente: difere da UF do emitente"},
    {229, TEscopo::Todas, [](C c) { return !Definido(c.N.Emit.IE); }, "229-Rejeição: IE do emitente não informada"},
    {209, TEscopo::Todas, [](C c) { return !InscEstadualValida(c.N.Emit.IE, UFEmit(c)); },
     "209-Rejeição: IE do emitente inválida "},
    {208, TEscopo::Todas,
     [](C c) { return QuantosDigitos(c.N.Dest.CNPJCPF) > 13 && !CNPJValido(c.N.Dest.CNPJCPF); },
     "208-Rejeição: CNPJ do destinatário inválido"},
    {513, TEscopo::Todas, [](C c) { return Exterior(c.N.Retirada.UF) && c.N.Retirada.cMun != 9999999; },
     "513-Rejeição: Código Município do Local de Retirada deve ser 9999999 para UF retirada = \"EX\""},
    {276, TEscopo::Todas,
     [](C c) {
       // A filled city name shows that the pickup place is in use, so an absent group is not
       // tested. Places abroad are skipped because rule 513 requires the fixed code 9999999 for
       // them.
       const TRetirada& r = c.N.Retirada;
       return !Exterior(r.UF) && Definido(r.xMun) && !CodigoMunicipioValido(r.cMun);
     },
     "276-Rejeição: Código Município do Local de Retirada: dígito inválido"},
    {277, TEscopo::Todas,
     [](C c) {
       // Both the state and a city code must be given before they are compared, so an empty group
       // passes. City 3550308 with state "SP" agrees, as both lead to 35.
       const TRetirada& r = c.N.Retirada;
       return Definido(r.UF) && r.cMun > 0 && UFDoMunicipio(r.cMun) != SiglaParaCodigoUF(r.UF);
     },
     "277-Rejeição: Código Município do Local de Retirada: difere da UF do Local de Retirada"},
    {515, TEscopo::Todas, [](C c) { return Exterior(c.N.Entrega.UF) && c.N.Entrega.cMun != 9999999; },
     "515-Rejeição: Código Município do Local de Entrega deve ser 9999999 para UF entrega = \"EX\""},
    {278, TEscopo::Todas,
     [](C c) {
       // The same test as for the pickup place, with rule 515 looking after delivery places
       // abroad.
       const TEntrega& e = c.N.Entrega;
       return !Exterior(e.UF) && Definido(e.xMun) && !CodigoMunicipioValido(e.cMun);
     },
     "278-Rejeição: Código Município do Local de Entrega: dígito inválido"},
    {279, TEscopo::Todas,
     [](C c) {
       // As in rule 277, an absent state or a zero city code leaves nothing to compare.
       const TEntrega& e = c.N.Entrega;
       return Definido(e.UF) && e.cMun > 0 && UFDoMunicipio(e.cMun) != SiglaParaCodigoUF(e.UF);
     },
     "279-Rejeição: Código Município do Local de Entrega: difere da UF do Local de Entrega"},
    {542, TEscopo::Todas,
     [](C c) {
       // The digit count tells the kinds of document apart: 14 digits or more are checked as a
       // CNPJ here, and 11 or fewer as a CPF in the next rule. Punctuation does not count, so
       // formatted text is judged in the same way.
       const std::string& d = c.N.Transp.Transporta.CNPJCPF;
       return Preenchido(d) && QuantosDigitos(d) > 13 && !CNPJValido(d);
     },
     "542-Rejeição: CNPJ do Transportador inválido"},
    {543, TEscopo::Todas,
     [](C c) {
       // Blank text means no carrier document and passes. Text that is filled but holds no digits
       // counts as zero digits and so goes to the CPF test.
       const std::string& d = c.N.Transp.Transporta.CNPJCPF;
       return Preenchido(d) && QuantosDigitos(d) <= 11 && !CPFValido(d);
     },
     "543-Rejeição: CPF do Transportador inválido"},
    {559, TEscopo::Todas,
     [](C c) { return Preenchido(c.N.Transp.Transporta.IE) && !Preenchido(c.N.Transp.Transporta.UF); },
     "559-Rejeição: UF do Transportador não informada"},
    {544, TEscopo::Todas,
     [](C c) {
       // The registration's format depends on the state, so it is checked against the carrier's
       // own one. A missing state is reported separately by rule 559.
       const TTransporta& t = c.N.Transp.Transporta;
       return Preenchido(t.IE) && !InscEstadualValida(t.IE, t.UF);
     },
     "544-Rejeição: IE do Transportador inválida"},
};

// These run for the NFC-e alone. A day has 1440 minutes, so 10.0 / 1440 in rule 704 is ten
// minutes: an on-line note issued at 10:00 and received at 10:11 is late. Home delivery changes
// several rules together: it lifts the bans on non-presential sale, freight and carrier data, and
// in return demands an address and an identified carrier. A change to one of them should be
// weighed against the others.
const TRegra<> kNFCe[] = {
    {704, TEscopo::NFCe, [](C c) { return c.N.Ide.dEmi < c.R - 10.0 / 1440 && EmissaoOnLine(c.N.Ide.tpEmis); },
     "704-Rejeição: NFC-e com Data-Hora de emissão atrasada"},
    {705, TEscopo::NFCe, [](C c) { return c.N.Ide.dSaiEnt != 0; }, "705-Rejeição: NFC-e com data de entrada/saída"},
    {706, TEscopo::NFCe, [](C c) { return c.N.Ide.tpNF == tnEntrada; }, "706-Rejeição: NFC-e para operação de entrada"},
    {707, TEscopo::NFCe, [](C c) { return c.N.Ide.idDest != doInterna; },
     "707-NFC-e para operação interestadual ou com o exterior"},
    {709, TEscopo::NFCe, [](C c) { return c.N.Ide.tpImp != tiNFCe && c.N.Ide.tpImp != tiMsgEletronica; },
     "709-Rejeição: NFC-e com formato de DANFE inválido"},
    // The states that allow no off-line contingency.
    {712, TEscopo::NFCe, [](C c) { return c.N.Ide.tpEmis == teOffLine && UFEmit(c) == "SP"; },
     "712-Rejeição: NF-e com contingência off-line"},
    {782, TEscopo::NFCe, [](C c) { return c.N.Ide.tpEmis == teSCAN; }, "782-Rejeição: NFC-e não é autorizada pelo SCAN"},
    {783, TEscopo::NFCe, [](C c) { return EmContingenciaSVC(c.N.Ide.tpEmis); },
     "783-Rejeição: NFC-e não é autorizada pela SVC"},
    {715, TEscopo::NFCe, [](C c) { return c.N.Ide.finNFe != fnNormal; },
     "715-Rejeição: Rejeição: NFC-e com finalidade inválida"},
    {716, TEscopo::NFCe, [](C c) { return c.N.Ide.indFinal == cfNao; },
     "716-Rejeição: NFC-e em operação não destinada a consumidor final"},
    {717, TEscopo::NFCe, [](C c) { return c.N.Ide.indPres != pcPresencial && !EntregaDomicilio(c); },
     "717-Rejeição: NFC-e em operação não presencial"},
    // The states that refuse home delivery: none yet ("XX" holds the place).
    {785, TEscopo::NFCe, [](C c) { return EntregaDomicilio(c) && UFEmit(c) == "XX"; },
     "785-Rejeição: NFC-e com entrega a domicílio não permitida pela UF"},
    {708, TEscopo::NFCe, [](C c) { return c.N.Ide.NFref.Count() > 0; },
     "708-Rejeição: NFC-e não pode referenciar documento fiscal"},
    {718, TEscopo::NFCe, [](C c) { return Preenchido(c.N.Emit.IEST); },
     "718-Rejeição: NFC-e não deve informar IE de Substituto Tributário"},
    {787, TEscopo::NFCe,
     [](C c) {
       // A street in either the delivery place or the recipient's address is enough; the rule
       // fires when both are blank.
       return EntregaDomicilio(c) && !Preenchido(c.N.Entrega.xLgr) && !Preenchido(c.N.Dest.EnderDest.xLgr);
     },
     "787-Rejeição: NFC-e de entrega a domicílio sem a identificação do destinatário"},
    {789, TEscopo::NFCe, [](C c) { return NFCeComDestinatario(c) && c.N.Dest.indIEDest != inNaoContribuinte; },
     "789-Rejeição: NFC-e para destinatário contribuinte de ICMS"},
    {729, TEscopo::NFCe, [](C c) { return Preenchido(c.N.Dest.IE); },
     "729-Rejeição: NFC-e com informação da IE do destinatário"},
    {730, TEscopo::NFCe, [](C c) { return Preenchido(c.N.Dest.ISUF); }, "730-Rejeição: NFC-e com Inscrição Suframa"},
    {753, TEscopo::NFCe, [](C c) { return c.N.Transp.modFrete != mfSemFrete && !EntregaDomicilio(c); },
     "753-Rejeição: NFC-e com Frete"},
    {754, TEscopo::NFCe,
     [](C c) {
       // Any single carrier field is refused here, unless the goods are delivered at home. Rule
       // 786 takes over for that case and demands the data instead.
       const TTransporta& t = c.N.Transp.Transporta;
       return !EntregaDomicilio(c) && (Preenchido(t.CNPJCPF) || Preenchido(t.xNome) || Preenchido(t.IE) ||
                                       Preenchido(t.xEnder) || Preenchido(t.xMun) || Preenchido(t.UF));
     },
     "754-Rejeição: NFC-e com dados do Transportador"},
    {786, TEscopo::NFCe,
     [](C c) {
       // For home delivery both the document and the name are needed; missing either one breaks
       // the rule.
       const TTransporta& t = c.N.Transp.Transporta;
       return EntregaDomicilio(c) && (!Preenchido(t.CNPJCPF) || !Preenchido(t.xNome));
     },
     "786-Rejeição: NFC-e de entrega a domicílio sem dados do Transportador"},
    {755, TEscopo::NFCe,
     [](C c) {
       // Amounts count as present when above zero, so a group left at its zero values passes. The
       // operation code and the city are tested apart, as they can be filled without any amount.
       const TretTransp& r = c.N.Transp.retTransp;
       return Positivo(r.vServ) || Positivo(r.vBCRet) || Positivo(r.pICMSRet) || Positivo(r.vICMSRet) ||
              Preenchido(r.CFOP) || r.cMunFG > 0;
     },
     "755-Rejeição: NFC-e com dados de Retenção do ICMS no Transporte"},
    {756, TEscopo::NFCe, [](C c) { return Algum(c.N.Transp.veicTransp); },
     "756-Rejeição: NFC-e com dados do veículo de Transporte"},
    {757, TEscopo::NFCe, [](C c) { return c.N.Transp.Reboque.Count() > 0; },
     "757-Rejeição: NFC-e com dados de Reboque do veículo de Transporte"},
    {758, TEscopo::NFCe, [](C c) { return Preenchido(c.N.Transp.vagao); },
     "758-Rejeição: NFC-e com dados do Vagão de Transporte"},
    {759, TEscopo::NFCe, [](C c) { return Preenchido(c.N.Transp.balsa); },
     "759-Rejeição: NFC-e com dados da Balsa de Transporte"},
    {760, TEscopo::NFCe,
     [](C c) {
       // Either part of the billing group breaks the rule: the invoice fields or a single
       // instalment.
       const TFat& f = c.N.Cobr.Fat;
       return Preenchido(f.nFat) || Positivo(f.vOrig) || Positivo(f.vDesc) || Positivo(f.vLiq) ||
              c.N.Cobr.Dup.Count() > 0;
     },
     "760-Rejeição: NFC-e com dados de cobrança (Fatura, Duplicata)"},
    {769, TEscopo::NFCe, [](C c) { return c.N.pag.Count() == 0; },
     "769-Rejeição: NFC-e deve possuir o grupo de Formas de Pagamento"},
    {762, TEscopo::NFCe,
     [](C c) {
       // One filled purchase field is enough to refuse the note.
       const TCompra& p = c.N.compra;
       return Preenchido(p.xNEmp) || Preenchido(p.xPed) || Preenchido(p.xCont);
     },
     "762-Rejeição: NFC-e com dados de compras (Empenho, Pedido, Contrato)"},
    {763, TEscopo::NFCe,
     [](C c) {
       // The sugar cane group counts as present through its two texts or through an entry in
       // either of its lists.
       const TCana& k = c.N.cana;
       return Preenchido(k.safra) || Preenchido(k.ref) || k.fordia.Count() > 0 || k.deduc.Count() > 0;
     },
     "763-Rejeição: NFC-e com dados de aquisição de Cana"},
};

// Documents compare by their digits: the model lets either side hold the
// formatted text.
bool MesmoDocumento(const std::string& a, const std::string& b) { return FiltrarDigitos(a) == FiltrarDigitos(b); }

// The scopes differ inside this table: NFe entries run for the model, De4 and Antes4 split by
// layout version, and De4Normal narrows further. That is how the payment group is required by 769
// and forbidden by 768 without the two meeting on one note. Rule 504 needs no test for a missing
// exit date, since zero minus the reception time is negative, but rules 505 and 506 do: without
// it, a zero date would look very old and refuse the note.
const TRegra<> kNFe[] = {
    {504, TEscopo::NFe, [](C c) { return c.N.Ide.dSaiEnt - c.R > 30; },
     "504-Rejeição: Data de Entrada/Saída posterior ao permitido"},
    {505, TEscopo::NFe, [](C c) { return c.N.Ide.dSaiEnt != 0 && c.R - c.N.Ide.dSaiEnt > 30; },
     "505-Rejeição: Data de Entrada/Saída anterior ao permitido"},
    {506, TEscopo::NFe, [](C c) { return c.N.Ide.dSaiEnt != 0 && c.N.Ide.dSaiEnt < c.N.Ide.dEmi; },
     "506-Rejeição: Data de Saída menor que a Data de Emissão"},
    {710, TEscopo::NFe, [](C c) { return c.N.Ide.tpImp == tiNFCe || c.N.Ide.tpImp == tiMsgEletronica; },
     "710-Rejeição: NF-e com formato de DANFE inválido"},
    {711, TEscopo::NFe, [](C c) { return c.N.Ide.tpEmis == teOffLine; }, "711-Rejeição: NF-e com contingência off-line"},
    {254, TEscopo::NFe, [](C c) { return c.N.Ide.finNFe == fnComplementar && c.N.Ide.NFref.Count() == 0; },
     "254-Rejeição: NF-e complementar não possui NF referenciada"},
    {255, TEscopo::NFe, [](C c) { return c.N.Ide.finNFe == fnComplementar && c.N.Ide.NFref.Count() > 1; },
     "255-Rejeição: NF-e complementar possui mais de uma NF referenciada"},
    {269, TEscopo::NFe,
     [](C c) {
       // The referenced invoice is looked at first and the rural producer's one just when the
       // first has no CNPJ. A reference that fills neither, such as one made by access key, has no
       // document to compare here and passes.
       const TNFrefCollectionItem* r = UnicaReferencia(c);
       if (!r) return false;
       if (Definido(r->RefNF.CNPJ)) return !MesmoDocumento(r->RefNF.CNPJ, c.N.Emit.CNPJCPF);
       return Definido(r->RefNFP.CNPJCPF) && !MesmoDocumento(r->RefNFP.CNPJCPF, c.N.Emit.CNPJCPF);
     },
     "269-Rejeição: CNPJ Emitente da NF Complementar difere do CNPJ da NF Referenciada"},
    {678, TEscopo::NFe,
     [](C c) {
       const TNFrefCollectionItem* r = UnicaReferencia(c);
       if (!r) return false;
       // The emitter's state is turned into its numeric code because the references store the
       // state as a number.
       const int uf = SiglaParaCodigoUF(UFEmit(c));
       // A number above zero tells which kind of reference is filled. The ordinary invoice decides
       // when it has one; otherwise the producer's invoice is tested, and with neither the rule
       // stays silent.
       if (r->RefNF.nNF > 0) return r->RefNF.cUF != uf;
       return r->RefNFP.nNF > 0 && r->RefNFP.cUF != uf;
     },
     "678-Rejeição: NF referenciada com UF diferente da NF-e complementar"},
    {321, TEscopo::NFe, [](C c) { return c.N.Ide.finNFe == fnDevolucao && c.N.Ide.NFref.Count() == 0; },
     "321-Rejeição: NF-e devolução não possui NF referenciada"},
    {794, TEscopo::NFe, [](C c) { return EntregaDomicilio(c); },
     "794-Rejeição: NF-e com indicativo de NFC-e com entrega a domicílio"},
    {237, TEscopo::NFe,
     [](C c) {
       // The lower limit leaves a recipient without a document to rule 721, which demands one for
       // interstate operations. Longer documents are checked as a CNPJ by rule 208.
       const std::size_t n = QuantosDigitos(c.N.Dest.CNPJCPF);
       return n >= 1 && n <= 11 && !CPFValido(c.N.Dest.CNPJCPF);
     },
     "237-Rejeição: CPF do destinatário inválido"},
    {721, TEscopo::NFe, [](C c) { return c.N.Ide.idDest == doInterestadual && !Preenchido(c.N.Dest.CNPJCPF); },
     "721-Rejeição: Operação interestadual deve informar CNPJ ou CPF"},
    {723, TEscopo::NFe,
     [](C c) {
       // A buyer identified by a foreign document may take part in an internal operation just as a
       // final consumer.
       return c.N.Ide.idDest == doInterna && Preenchido(c.N.Dest.idEstrangeiro) &&
              c.N.Ide.indFinal != cfConsumidorFinal;
     },
     "723-Rejeição: Operação interna com idEstrangeiro informado deve ser para consumidor final"},
    {724, TEscopo::NFe, [](C c) { return !Preenchido(c.N.Dest.xNome); }, "724-Rejeição: NF-e sem o nome do destinatário"},
    {726, TEscopo::NFe, [](C c) { return !Preenchido(c.N.Dest.EnderDest.xLgr); },
     "726-Rejeição: NF-e sem a informação de endereço do destinatário"},
    {509, TEscopo::NFe, [](C c) { return Exterior(c.N.Dest.EnderDest.UF) && c.N.Dest.EnderDest.cMun != 9999999; },
     "509-Rejeição: Informado código de município diferente de \"9999999\" para operação com o exterior"},
    {727, TEscopo::NFe, [](C c) { return c.N.Ide.idDest == doExterior && !Exterior(c.N.Dest.EnderDest.UF); },
     "727-Rejeição: Operação com Exterior e UF diferente de EX"},
    {771, TEscopo::NFe, [](C c) { return c.N.Ide.idDest == doInterestadual && Exterior(c.N.Dest.EnderDest.UF); },
     "771-Rejeição: Operação Interestadual e UF de destino com EX"},
    {773, TEscopo::NFe,
     [](C c) {
       // A buyer from another state is accepted in an internal operation when present at the sale,
       // so the state difference alone does not break the rule.
       return c.N.Ide.idDest == doInterna && c.N.Dest.EnderDest.UF != UFEmit(c) && c.N.Ide.indPres != pcPresencial;
     },
     "773-Rejeição: Operação Interna e UF de destino difere da UF do emitente - não presencial"},
    {790, TEscopo::NFe, [](C c) { return c.N.Ide.idDest == doExterior && c.N.Dest.indIEDest != inNaoContribuinte; },
     "790-Rejeição: Operação com Exterior para destinatário Contribuinte de ICMS"},
    {769, TEscopo::De4, [](C c) { return c.N.pag.Count() == 0; },
     "769-Rejeição: NF-e deve possuir o grupo de Formas de Pagamento"},
    {768, TEscopo::Antes4, [](C c) { return c.N.pag.Count() > 0; },
     "768-Rejeição: NF-e não deve possuir o grupo de Formas de Pagamento"},
    {864, TEscopo::De4,
     [](C c) { return c.N.Ide.indPres == pcPresencialForaEstabelecimento && c.N.Ide.NFref.Count() == 0; },
     "864-Rejeição: NF-e com indicativo de Operação presencial, fora do estabelecimento e não informada NF "
     "referenciada"},
    {868, TEscopo::De4,
     [](C c) {
       // Either the vehicle or one trailer is enough to refuse an interstate note in layout 4.00.
       return c.N.Ide.idDest == doInterestadual && (Algum(c.N.Transp.veicTransp) || c.N.Transp.Reboque.Count() > 0);
     },
     "868-Rejeição: Grupos Veiculo Transporte e Reboque não devem ser informados"},
    {895, TEscopo::De4Normal, [](C c) { return c.N.Cobr.Fat.vDesc > c.N.Cobr.Fat.vOrig; },
     "895-Rejeição: Valor do Desconto da Fatura maior que Valor Original da Fatura"},
    {896, TEscopo::De4Normal,
     [](C c) {
       // The amounts are compared exactly, with no tolerance: 100.00 less 10.00 must give 90.00. A
       // note without an invoice has zeros in all three and passes.
       const TFat& f = c.N.Cobr.Fat;
       return f.vLiq != f.vOrig - f.vDesc;
     },
     "896-Rejeição: Valor Liquido da Fatura difere do Valor Original menos o Valor do Desconto"},
};

// An instalment with the due date it must not precede.
struct TParcela {
  // Held by reference, so a TParcela must not outlive the instalment it points to. RegrasNFe
  // builds one for the length of a single Aplicar call.
  const TDupCollectionItem& Dup;
  TDateTime VencimentoAnterior;
};

// The comparisons are strict, so an instalment due on the emission day, or on the same day as the
// previous one, passes. A missing due date is zero, which is earlier than any real emission day,
// and so breaks rule 894 without a test of its own.
const TRegra<TParcela> kParcelas[] = {
    {857, TEscopo::De4Normal, [](C, const TParcela& p) { return !Definido(p.Dup.nDup); },
     "857-Rejeição: Número da parcela inválido ou não informado"},
    {894, TEscopo::De4Normal, [](C c, const TParcela& p) { return p.Dup.dVenc < DateOf(c.N.Ide.dEmi); },
     "894-Rejeição: Data de vencimento da parcela não informada ou menor que Data de Emissão"},
    {867, TEscopo::De4Normal, [](C, const TParcela& p) { return p.Dup.dVenc < p.VencimentoAnterior; },
     "867-Rejeição: Data de vencimento da parcela não informada ou menor que a Data de vencimento da parcela "
     "anterior"},
};

const TRegra<> kFatura[] = {
    {872, TEscopo::De4Normal,
     [](C c) {
       // Instalments must add up to the net value when there is one, and to the original value
       // less the discount. Two of 45.00 cover a net of 90.00, while 45.00 and 44.99 fall a cent
       // short and are refused. A note with no instalments has nothing to add up and passes.
       const TCobr& b = c.N.Cobr;
       if (b.Dup.Count() == 0) return false;
       Currency soma;
       for (const TDupCollectionItem* d : b.Dup) soma += d->vDup;
       return (Positivo(b.Fat.vLiq) && b.Fat.vLiq > soma) || soma < b.Fat.vOrig - b.Fat.vDesc;
     },
     "872-Rejeição: Soma do valor das parcelas difere do Valor Líquido da Fatura"},
};

// The two limits meet at 11 digits, so an entry is tested either as a CPF or as a CNPJ and never
// as both. An empty document has zero digits and goes to the CPF test.
const TRegra<TautXMLCollectionItem> kAutorizados[] = {
    {325, TEscopo::Todas,
     [](C, const TautXMLCollectionItem& a) { return QuantosDigitos(a.CNPJCPF) <= 11 && !CPFValido(a.CNPJCPF); },
     "325-Rejeição: CPF autorizado para download inválido"},
    {323, TEscopo::Todas,
     [](C, const TautXMLCollectionItem& a) { return QuantosDigitos(a.CNPJCPF) > 11 && !CNPJValido(a.CNPJCPF); },
     "323-Rejeição: CNPJ autorizado para download inválido"},
};

}  // namespace

// Runs for both models, as all entries of its table have the common scope. The sections for one
// model are separate functions.
void RegrasCabecalho(TContexto& c) { Aplicar(c, kCabecalho, ""); }

void RegrasNFCe(TContexto& c) { Aplicar(c, kNFCe, ""); }

void RegrasNFe(TContexto& c) {
  // The header rules run first, then the instalments one by one, and last the invoice total, which
  // needs the whole list.
  Aplicar(c, kNFe, "");
  // The first instalment has no predecessor, so the emission day stands in for it. DateOf drops
  // the time; otherwise an instalment due on the day of a note issued at 15:00 would seem earlier
  // than the note.
  TDateTime anterior = DateOf(c.N.Ide.dEmi);
  for (const TDupCollectionItem* d : c.N.Cobr.Dup) {
    Aplicar(c, kParcelas, "", TParcela{*d, anterior});
    // The limit moves on after each instalment, even one that broke a rule, so each is compared
    // with its direct neighbour. With due days 20, 15 and 18, the second is refused and the third
    // passes.
    anterior = d->dVenc;
  }
  Aplicar(c, kFatura, "");
}

void RegrasAutorizados(TContexto& c) {
  // The table is applied once for each listed document, so two bad entries are judged separately,
  // and an empty list runs no rule.
  for (const TautXMLCollectionItem* a : c.N.autXML) Aplicar(c, kAutorizados, "", *a);
}

}  // namespace regras_negocio
