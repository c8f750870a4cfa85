"""Writes the tiny ONNX models of the mask session tests into the folder given as argument.

Each model takes one input "image" of shape [1, 3, height, width] (height and width symbolic)
and answers with one quirk the tests look for. Run with Debian's /usr/bin/python3, which sees
the python3-onnx package.
"""

import os
import sys

import onnx
from onnx import TensorProto, helper

OPSET = 17  # the newest operator set python3-onnx 1.12 knows
IMAGE = helper.make_tensor_value_info("image", TensorProto.FLOAT, [1, 3, "height", "width"])


def ints(name, values):
    return helper.make_tensor(name, TensorProto.INT64, [len(values)], values)


def output(name, shape, elem=TensorProto.FLOAT):
    return helper.make_tensor_value_info(name, elem, shape)


def save(folder, file_name, nodes, outputs, inputs=(IMAGE,), initializers=()):
    graph = helper.make_graph(list(nodes), file_name, list(inputs), list(outputs),
                              initializer=list(initializers))
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", OPSET)])
    model.ir_version = 8
    onnx.checker.check_model(model)
    onnx.save(model, os.path.join(folder, file_name))


def main(folder):
    # Zeros of shape [1, 1, H, W]: with the logistic flag every byte is 128.
    save(folder, "zeros.onnx", [
        helper.make_node("Sub", ["image", "image"], ["diff"]),
        helper.make_node("ReduceMean", ["diff"], ["mask"], axes=[1], keepdims=1),
    ], [output("mask", [1, 1, "height", "width"])])

    # The fed size as [[H / 1024, W / 1024]]: an output one row high and two columns wide, so the
    # mask's left edge shows the fed height and its right edge the fed width.
    save(folder, "fed_size.onnx", [
        helper.make_node("Shape", ["image"], ["shape"]),
        helper.make_node("Slice", ["shape", "two", "four"], ["sides"]),
        helper.make_node("Cast", ["sides"], ["sides_f"], to=TensorProto.FLOAT),
        helper.make_node("Div", ["sides_f", "scale"], ["scaled"]),
        helper.make_node("Reshape", ["scaled", "row"], ["mask"]),
    ], [output("mask", [1, 2])], initializers=[
        ints("two", [2]), ints("four", [4]), ints("row", [1, 2]),
        helper.make_tensor("scale", TensorProto.FLOAT, [1], [1024.0]),
    ])

    # The red plane as it was fed: shows the channel order and the normalisation.
    save(folder, "red.onnx", [
        helper.make_node("Slice", ["image", "zero", "one", "one"], ["mask"]),
    ], [output("mask", [1, 1, "height", "width"])],
        initializers=[ints("zero", [0]), ints("one", [1])])

    # Two outputs; the last one (the red plane) is the mask, the first a channel mean.
    save(folder, "two_outputs.onnx", [
        helper.make_node("ReduceMean", ["image"], ["mean"], axes=[1], keepdims=1),
        helper.make_node("Slice", ["image", "zero", "one", "one"], ["mask"]),
    ], [output("mean", [1, 1, "height", "width"]), output("mask", [1, 1, "height", "width"])],
        initializers=[ints("zero", [0]), ints("one", [1])])

    # Doubles in place of floats.
    save(folder, "double.onnx", [
        helper.make_node("Cast", ["image"], ["mask"], to=TensorProto.DOUBLE),
    ], [output("mask", [1, 3, "height", "width"], TensorProto.DOUBLE)])

    # Rank 1: [W].
    save(folder, "rank1.onnx", [
        helper.make_node("ReduceMean", ["image"], ["mask"], axes=[0, 1, 2], keepdims=0),
    ], [output("mask", ["width"])])

    # An empty height: [1, 3, 0, W].
    save(folder, "empty_height.onnx", [
        helper.make_node("Slice", ["image", "zero", "zero", "two"], ["mask"]),
    ], [output("mask", [1, 3, 0, "width"])], initializers=[ints("zero", [0]), ints("two", [2])])

    # An empty batch: [0, 3, H, W], a usable shape without a single value.
    save(folder, "empty_batch.onnx", [
        helper.make_node("Slice", ["image", "zero", "zero", "zero"], ["mask"]),
    ], [output("mask", [0, 3, "height", "width"])], initializers=[ints("zero", [0])])

    # No input at all, only a constant answer.
    save(folder, "no_input.onnx", [
        helper.make_node("Constant", [], ["mask"], value=helper.make_tensor(
            "c", TensorProto.FLOAT, [1, 1, 2, 2], [0.0, 0.0, 0.0, 0.0])),
    ], [output("mask", [1, 1, 2, 2])], inputs=())

    # Fixed answers of shape [320] and [1, 1, 0, 320] whatever the picture: shapes no mask
    # can be read from.
    save(folder, "fixed_rank1.onnx", [
        helper.make_node("Constant", [], ["mask"], value=helper.make_tensor(
            "c", TensorProto.FLOAT, [320], [0.5] * 320)),
    ], [output("mask", [320])])
    save(folder, "fixed_empty.onnx", [
        helper.make_node("Constant", [], ["mask"], value=helper.make_tensor(
            "c", TensorProto.FLOAT, [1, 1, 0, 320], [])),
    ], [output("mask", [1, 1, 0, 320])])

    with open(os.path.join(folder, "not_a_model.onnx"), "wb") as f:
        f.write(b"this is not a model")


if __name__ == "__main__":
    main(sys.argv[1])
