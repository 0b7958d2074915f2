#include "js/registry.h"

#include <algorithm>
#include <mutex>

namespace zel::diag::js {

const std::vector<RulePair>& enabled_js_rules() {
  static std::once_flag once;
  static std::vector<RulePair> list;
  std::call_once(once, [] {
    list = {
      // a11y (30)
      {"a11y", "noAccessKey"}, {"a11y", "noAriaHiddenOnFocusable"}, {"a11y", "noAriaUnsupportedElements"},
      {"a11y", "noAutofocus"}, {"a11y", "noBlankTarget"}, {"a11y", "noDistractingElements"},
      {"a11y", "noHeaderScope"}, {"a11y", "noInteractiveElementToNoninteractiveRole"},
      {"a11y", "noNoninteractiveElementToInteractiveRole"}, {"a11y", "noNoninteractiveTabindex"},
      {"a11y", "noPositiveTabindex"}, {"a11y", "noRedundantAlt"}, {"a11y", "noRedundantRoles"},
      {"a11y", "noSvgWithoutTitle"}, {"a11y", "useAltText"}, {"a11y", "useAnchorContent"},
      {"a11y", "useAriaActivedescendantWithTabindex"}, {"a11y", "useAriaPropsForRole"},
      {"a11y", "useButtonType"}, {"a11y", "useHeadingContent"}, {"a11y", "useHtmlLang"},
      {"a11y", "useIframeTitle"}, {"a11y", "useKeyWithClickEvents"}, {"a11y", "useKeyWithMouseEvents"},
      {"a11y", "useMediaCaption"}, {"a11y", "useValidAnchor"}, {"a11y", "useValidAriaProps"},
      {"a11y", "useValidAriaRole"}, {"a11y", "useValidAriaValues"}, {"a11y", "useValidLang"},
      // complexity (24)
      {"complexity", "noBannedTypes"}, {"complexity", "noEmptyTypeParameters"},
      {"complexity", "noExtraBooleanCast"}, {"complexity", "noForEach"},
      {"complexity", "noMultipleSpacesInRegularExpressionLiterals"}, {"complexity", "noStaticOnlyClass"},
      {"complexity", "noThisInStatic"}, {"complexity", "noUselessCatch"},
      {"complexity", "noUselessConstructor"}, {"complexity", "noUselessEmptyExport"},
      {"complexity", "noUselessFragments"}, {"complexity", "noUselessLabel"},
      {"complexity", "noUselessLoneBlockStatements"}, {"complexity", "noUselessRename"},
      {"complexity", "noUselessSwitchCase"}, {"complexity", "noUselessThisAlias"},
      {"complexity", "noUselessTypeConstraint"}, {"complexity", "noWith"}, {"complexity", "useArrowFunction"},
      {"complexity", "useFlatMap"}, {"complexity", "useLiteralKeys"}, {"complexity", "useOptionalChain"},
      {"complexity", "useRegexLiterals"}, {"complexity", "useSimpleNumberKeys"},
      // correctness (30)
      {"correctness", "noChildrenProp"}, {"correctness", "noConstAssign"},
      {"correctness", "noConstantCondition"}, {"correctness", "noConstructorReturn"},
      {"correctness", "noEmptyCharacterClassInRegex"}, {"correctness", "noEmptyPattern"},
      {"correctness", "noGlobalObjectCalls"}, {"correctness", "noInnerDeclarations"},
      {"correctness", "noInvalidConstructorSuper"}, {"correctness", "noInvalidNewBuiltin"},
      {"correctness", "noInvalidUseBeforeDeclaration"}, {"correctness", "noNonoctalDecimalEscape"},
      {"correctness", "noPrecisionLoss"}, {"correctness", "noRenderReturnValue"},
      {"correctness", "noSelfAssign"}, {"correctness", "noSetterReturn"},
      {"correctness", "noStringCaseMismatch"}, {"correctness", "noSwitchDeclarations"},
      {"correctness", "noUnnecessaryContinue"}, {"correctness", "noUnreachable"},
      {"correctness", "noUnreachableSuper"}, {"correctness", "noUnsafeFinally"},
      {"correctness", "noUnsafeOptionalChaining"}, {"correctness", "noUnusedLabels"},
      {"correctness", "noVoidElementsWithChildren"}, {"correctness", "noVoidTypeReturn"},
      {"correctness", "useExhaustiveDependencies"}, {"correctness", "useIsNan"},
      {"correctness", "useValidForDirection"}, {"correctness", "useYield"},
      // nursery (7)
      {"nursery", "noDoneCallback"}, {"nursery", "noDuplicateTestHooks"},
      {"nursery", "noExcessiveNestedTestSuites"}, {"nursery", "noExportsInTest"},
      {"nursery", "noFocusedTests"}, {"nursery", "noSemicolonInJsx"}, {"nursery", "noUselessTernary"},
      // performance (2)
      {"performance", "noAccumulatingSpread"}, {"performance", "noDelete"},
      // security (3)
      {"security", "noDangerouslySetInnerHtml"}, {"security", "noDangerouslySetInnerHtmlWithChildren"},
      {"security", "noGlobalEval"},
      // style (24)
      {"style", "noArguments"}, {"style", "noCommaOperator"}, {"style", "noInferrableTypes"},
      {"style", "noNonNullAssertion"}, {"style", "noParameterAssign"}, {"style", "noUnusedTemplateLiteral"},
      {"style", "noUselessElse"}, {"style", "noVar"}, {"style", "useAsConstAssertion"}, {"style", "useConst"},
      {"style", "useDefaultParameterLast"}, {"style", "useEnumInitializers"},
      {"style", "useExponentiationOperator"}, {"style", "useExportType"}, {"style", "useImportType"},
      {"style", "useLiteralEnumMembers"}, {"style", "useNodejsImportProtocol"},
      {"style", "useNumberNamespace"}, {"style", "useNumericLiterals"}, {"style", "useSelfClosingElements"},
      {"style", "useShorthandFunctionType"}, {"style", "useSingleVarDeclarator"}, {"style", "useTemplate"},
      {"style", "useWhile"},
      // suspicious (47)
      {"suspicious", "noApproximativeNumericConstant"}, {"suspicious", "noArrayIndexKey"},
      {"suspicious", "noAssignInExpressions"}, {"suspicious", "noAsyncPromiseExecutor"},
      {"suspicious", "noCatchAssign"}, {"suspicious", "noClassAssign"}, {"suspicious", "noCommentText"},
      {"suspicious", "noCompareNegZero"}, {"suspicious", "noConfusingLabels"},
      {"suspicious", "noConfusingVoidType"}, {"suspicious", "noConstEnum"},
      {"suspicious", "noControlCharactersInRegex"}, {"suspicious", "noDebugger"},
      {"suspicious", "noDoubleEquals"}, {"suspicious", "noDuplicateCase"},
      {"suspicious", "noDuplicateClassMembers"}, {"suspicious", "noDuplicateJsxProps"},
      {"suspicious", "noDuplicateObjectKeys"}, {"suspicious", "noDuplicateParameters"},
      {"suspicious", "noEmptyInterface"}, {"suspicious", "noExplicitAny"},
      {"suspicious", "noExtraNonNullAssertion"}, {"suspicious", "noFallthroughSwitchClause"},
      {"suspicious", "noFunctionAssign"}, {"suspicious", "noGlobalAssign"},
      {"suspicious", "noGlobalIsFinite"}, {"suspicious", "noGlobalIsNan"}, {"suspicious", "noImplicitAnyLet"},
      {"suspicious", "noImportAssign"}, {"suspicious", "noLabelVar"},
      {"suspicious", "noMisleadingCharacterClass"}, {"suspicious", "noMisleadingInstantiator"},
      {"suspicious", "noMisrefactoredShorthandAssign"}, {"suspicious", "noPrototypeBuiltins"},
      {"suspicious", "noRedeclare"}, {"suspicious", "noRedundantUseStrict"}, {"suspicious", "noSelfCompare"},
      {"suspicious", "noShadowRestrictedNames"}, {"suspicious", "noSparseArray"},
      {"suspicious", "noThenProperty"}, {"suspicious", "noUnsafeDeclarationMerging"},
      {"suspicious", "noUnsafeNegation"}, {"suspicious", "useDefaultSwitchClauseLast"},
      {"suspicious", "useGetterReturn"}, {"suspicious", "useIsArray"}, {"suspicious", "useNamespaceKeyword"},
      {"suspicious", "useValidTypeof"},
    };
  });
  return list;
}

const std::vector<RuleSpec>& all_rules() {
  static std::once_flag once;
  static std::vector<RuleSpec> rules;
  std::call_once(once, [] {
    add_complexity_rules(rules);
    add_correctness_rules(rules);
    add_correctness_flow_rules(rules);
    add_performance_rules(rules);
    add_security_rules(rules);
    add_style_rules(rules);
    add_style_type_rules(rules);
    add_suspicious_rules(rules);
    add_nursery_rules(rules);
    add_a11y_rules(rules);
    std::stable_sort(rules.begin(), rules.end(), [](const RuleSpec& a, const RuleSpec& b) {
      return a.group != b.group ? a.group < b.group : a.name < b.name;
    });
  });
  return rules;
}

}  // namespace zel::diag::js
